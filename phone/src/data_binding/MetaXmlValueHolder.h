#pragma once
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/WebServiceObjectBase.h"
#include "data_binding/XmlValueConversions.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace com_pavex_ruv::data_binding {

// Blocks for value holders: every record declares a holder per member, and
// a listing or a parsed body makes thousands of records, so the blocks are
// kept per thread for the next record instead of going back to the heap.
constexpr std::size_t kHolderBlockBytes = 64;
void* allocateHolderBlock();
void releaseHolderBlock(void* block) noexcept;

// Binds one declared member of Owner, through its typed getter and setter, to
// its XML text. T is std::string, bool, int, long long, signed char or
// ByteVectorPtr. The owner owns the holder. When the owner is the web-service
// object that declares it, the objects of its type share the first object's
// holder (see MemberValueHolder), and the holders the others declare are
// dropped at once.
template <class T, class Owner>
class MetaXmlValueHolder : public MemberValueHolder {
public:
    typedef bool (Owner::*Getter)(T&) const;
    typedef void (Owner::*Setter)(const T&);

    MetaXmlValueHolder(Owner* owner, Getter getter, Setter setter)
        : MemberValueHolder(typeid(MetaXmlValueHolder), &getter, sizeof getter, &setter, sizeof setter), owner(owner)
    {
        static_assert(sizeof(Getter) + sizeof(Setter) <= sizeof functions);
    }

    static void* operator new(std::size_t size)
    {
        static_assert(sizeof(MetaXmlValueHolder) <= kHolderBlockBytes);
        return size <= kHolderBlockBytes ? allocateHolderBlock() : ::operator new(size);
    }
    static void operator delete(void* block, std::size_t size) noexcept
    {
        if (size <= kHolderBlockBytes)
            releaseHolderBlock(block);
        else
            ::operator delete(block);
    }

    // A holder of a member table's row has no owner: it serves objects
    // through writeValueOf and readValueOf only.
    std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) override
    {
        return owner ? write(*owner, buffer, position) : 0;
    }

    bool readValue(const std::string& text) override { return owner && read(*owner, text); }

    const WebServiceObjectBase* boundObject() const override
    {
        if constexpr (std::is_base_of_v<WebServiceObjectBase, Owner>)
            return owner;
        else
            return nullptr;
    }

    std::size_t writeValueOf(const WebServiceObjectBase& object, std::vector<unsigned char>& buffer,
                             std::size_t position) const override
    {
        if constexpr (std::is_base_of_v<WebServiceObjectBase, Owner>)
            return write(static_cast<const Owner&>(object), buffer, position);
        else
            return 0;
    }

    bool readValueOf(WebServiceObjectBase& object, const std::string& text) const override
    {
        if constexpr (std::is_base_of_v<WebServiceObjectBase, Owner>)
            return read(static_cast<Owner&>(object), text);
        else
            return false;
    }

private:
    Getter getter() const
    {
        Getter function;
        std::memcpy(&function, reinterpret_cast<const unsigned char*>(functions.data()), sizeof function);
        return function;
    }
    Setter setter() const
    {
        Setter function;
        std::memcpy(&function, reinterpret_cast<const unsigned char*>(functions.data()) + sizeof(Getter),
                    sizeof function);
        return function;
    }

    std::size_t write(const Owner& from, std::vector<unsigned char>& buffer, std::size_t position) const
    {
        if constexpr (std::is_same_v<T, std::string>) {
            // One text per thread takes each string member on its way out:
            // the getter's copy lands in its kept buffer, so a long value
            // costs no allocation (a large one is let go afterwards).
            thread_local std::string value;
            value.clear();
            const std::size_t written = (from.*getter())(value) ? writeXmlValue<T>(value, buffer, position) : 0;
            if (value.capacity() > kKeptTextBytes)
                std::string().swap(value);
            return written;
        } else {
            T value{};
            if (!(from.*getter())(value))
                return 0;
            return writeXmlValue<T>(value, buffer, position);
        }
    }

    static constexpr std::size_t kKeptTextBytes = 4096;

    bool read(Owner& to, const std::string& text) const
    {
        if constexpr (std::is_same_v<T, std::string>) {
            // Every text is a valid string: no copy on the way to the setter.
            (to.*setter())(text);
            return true;
        }
        T value{};
        if (!readXmlValue<T>(text, value))
            return false;
        (to.*setter())(value);
        return true;
    }

    Owner* owner;
};

} // namespace com_pavex_ruv::data_binding
