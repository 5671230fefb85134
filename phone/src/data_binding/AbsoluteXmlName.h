#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace com_pavex_ruv::data_binding {

// Two short texts (names) compared in registers, without a call: words that
// overlap at the end rather than a byte at a time, never reading past either
// text.
inline bool sameShortText(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    auto same = [&](std::size_t at, auto word) {
        decltype(word) left, right;
        std::memcpy(&left, x + at, sizeof left);
        std::memcpy(&right, y + at, sizeof right);
        return left == right;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (!same(at, std::uint64_t()))
                return false;
        }
        return same(size - 8, std::uint64_t());
    }
    if (size >= 4)
        return same(0, std::uint32_t()) && same(size - 4, std::uint32_t());
    for (std::size_t at = 0; at < size; ++at) {
        if (x[at] != y[at])
            return false;
    }
    return true;
}

// A qualified XML name. The key ("<namespace> <localName>") is what log lines
// print for a name.
//
// Names are interned: every name made from the same two texts shares one
// immutable entry, so copying a name copies a pointer and comparing two names
// compares pointers. The shared table holds a bounded number of entries (a
// peer's body must not grow it without end); names made once it is full get
// an entry of their own and compare by their texts.
class AbsoluteXmlName {
public:
    struct Entry {
        const std::string* nameSpace = &ownNamespace; // interned names share one text per namespace
        std::string ownNamespace;
        std::string localName;
        std::string key;
        std::size_t hash = 0;
        bool interned = false;
        mutable std::atomic<long> references{1}; // entries of their own only
    };

    AbsoluteXmlName() noexcept;
    AbsoluteXmlName(std::string_view nameSpace, std::string_view localName);
    AbsoluteXmlName(const AbsoluteXmlName& other) noexcept : entry(other.entry) { retain(); }
    AbsoluteXmlName(AbsoluteXmlName&& other) noexcept : entry(other.entry) { other.entry = emptyEntry(); }
    AbsoluteXmlName& operator=(const AbsoluteXmlName& other) noexcept
    {
        // Interned names (nearly all) copy a pointer and count nothing.
        if (entry != other.entry) {
            other.retain();
            release();
            entry = other.entry;
        }
        return *this;
    }
    AbsoluteXmlName& operator=(AbsoluteXmlName&& other) noexcept;
    ~AbsoluteXmlName() { release(); }

    // Splits a combined text at its last blank: the namespace before it, the
    // local name after it; without a blank the whole text is the local name.
    // The key is rebuilt from the two parts, so that a name read back from a
    // key always equals (and is keyed like) the name it was made from.
    void fromKey(const std::string& key);

    const std::string& getNameSpace() const { return *entry->nameSpace; }
    // The namespace text every interned name of that namespace shares, which
    // lasts as long as the process (one address per namespace); null for a
    // name of its own.
    const std::string* sharedNameSpace() const noexcept { return entry->interned ? entry->nameSpace : nullptr; }
    const std::string& getName() const { return entry->localName; }
    const std::string& getKey() const { return entry->key; }

    // The same for names made from the same two texts, interned or not.
    std::size_t hash() const noexcept { return entry->hash; }

    // A name without a local name is missing, whatever its namespace.
    bool isEmpty() const { return entry->localName.empty(); }

    bool operator==(const AbsoluteXmlName& other) const
    {
        return entry == other.entry || (!(entry->interned && other.entry->interned) && sameTexts(other));
    }
    bool operator!=(const AbsoluteXmlName& other) const { return !(*this == other); }

    static const AbsoluteXmlName Null;

    // How many entries the shared table may hold.
    static constexpr std::size_t MaxInternedNames = 16384;

private:
    static const Entry* emptyEntry() noexcept;
    bool sameTexts(const AbsoluteXmlName& other) const;
    void retain() const noexcept
    {
        if (!entry->interned)
            entry->references.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (!entry->interned)
            releaseOwn();
    }
    void releaseOwn() noexcept;

    const Entry* entry;
};

} // namespace com_pavex_ruv::data_binding
