#pragma once
#include "data_binding/IXmlValueHolder.h"
#include "data_binding/XmlValueConversions.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace com_pavex_ruv::data_binding {

// Blocks for value holders: every record declares a holder per member, and
// a listing or a parsed body makes thousands of records, so the blocks are
// kept per thread for the next record instead of going back to the heap.
constexpr std::size_t kHolderBlockBytes = 64;
void* allocateHolderBlock();
void releaseHolderBlock(void* block) noexcept;

// Binds one declared member of Owner, through its typed getter and setter, to
// its XML text. T is std::string, bool, int, long long, signed char or
// ByteVectorPtr. The owner owns the holder.
template <class T, class Owner>
class MetaXmlValueHolder : public IXmlValueHolder {
public:
    typedef bool (Owner::*Getter)(T&) const;
    typedef void (Owner::*Setter)(const T&);

    MetaXmlValueHolder(Owner* owner, Getter getter, Setter setter) : owner(owner), getter(getter), setter(setter) {}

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
