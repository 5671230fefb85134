#pragma once
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/XmlValueConversions.h"

#include <type_traits>

namespace com_pavex_ruv::data_binding {

// Binds one declared member of Owner, through its typed getter and setter, to
// its XML text. T is std::string, bool, int, long long, signed char or
// ByteVectorPtr. The owner owns the holder.
template <class T, class Owner>
class MetaXmlValueHolder : public IXmlValueHolder {
public:
    typedef bool (Owner::*Getter)(T&) const;
    typedef void (Owner::*Setter)(const T&);

    MetaXmlValueHolder(Owner* owner, Getter getter, Setter setter) : owner(owner), getter(getter), setter(setter) {}

    std::size_t writeValue(std::vector<unsigned char>& buffer, std::size_t position) override
    {
        T value{};
        if (!(owner->*getter)(value))
            return 0;
        return writeXmlValue<T>(value, buffer, position);
    }

    bool readValue(const std::string& text) override
    {
        if constexpr (std::is_same_v<T, std::string>) {
            // Every text is a valid string: no copy on the way to the setter.
            (owner->*setter)(text);
            return true;
        }
        T value{};
        if (!readXmlValue<T>(text, value))
            return false;
        (owner->*setter)(value);
        return true;
    }

private:
    Owner* owner;
    Getter getter;
    Setter setter;
};

} // namespace com_pavex_ruv::data_binding
