#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace com_pavex_ruv::data_binding {

class MemberValueHolder;
class WebServiceObjectBase;

// Binds one XML text (an attribute, a simple child, an element's own text) to
// one value of a web-service object.
class IXmlValueHolder {
public:
    virtual ~IXmlValueHolder() = default;

    // Writes the value's text at position (cutting the buffer there first) and
    // returns the number of bytes written; 0 means there is no text.
    virtual std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) = 0;

    // Converts the text and stores the value; false (value untouched) when
    // the text is not a valid value.
    virtual bool readValue(const std::string& text) = 0;

    // The holder as one that calls an object's own getter and setter (see
    // MemberValueHolder); null for every other kind.
    virtual MemberValueHolder* asMemberHolder() { return nullptr; }
};

// A holder whose getter and setter are members of the object that declares
// it. Every object of a type declares the same ones, so one such holder can
// serve them all, given the object: the objects keep only their values.
class MemberValueHolder : public IXmlValueHolder {
public:
    MemberValueHolder* asMemberHolder() override { return this; }

    // The object whose getter and setter writeValue and readValue call; null
    // when that is not a web-service object.
    virtual const WebServiceObjectBase* boundObject() const = 0;
    // True when both call the same getter and setter of the same type.
    bool sameBinding(const MemberValueHolder& other) const
    {
        return functions[0] == other.functions[0] && functions[1] == other.functions[1] &&
               functions[2] == other.functions[2] && functions[3] == other.functions[3] &&
               (bindingType == other.bindingType || *bindingType == *other.bindingType);
    }
    // writeValue and readValue for another object of the same type.
    virtual std::size_t writeValueOf(const WebServiceObjectBase& object, std::vector<unsigned char>& buffer,
                                     std::size_t position) const = 0;
    virtual bool readValueOf(WebServiceObjectBase& object, const std::string& text) const = 0;

protected:
    // The holder's own type, and its getter and setter as bytes (so that
    // comparing two holders needs no call).
    MemberValueHolder(const std::type_info& bindingType, const void* getter, std::size_t getterSize,
                      const void* setter, std::size_t setterSize)
        : bindingType(&bindingType)
    {
        auto* bytes = reinterpret_cast<unsigned char*>(functions.data());
        std::memcpy(bytes, getter, getterSize);
        std::memcpy(bytes + getterSize, setter, setterSize);
    }

    const std::type_info* bindingType;
    std::array<std::uint64_t, 4> functions{};
};

} // namespace com_pavex_ruv::data_binding
