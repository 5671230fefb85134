#include "data_binding/AbsoluteXmlName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace com_pavex_ruv::data_binding {

namespace {

using Entry = AbsoluteXmlName::Entry;

// Names are short: eight bytes at a time, then a final mix so that every
// bit of the result depends on every byte (member lookups use the low and
// the middle bits as classes).
std::size_t textHash(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ (text.size() * kMultiplier);
    const char* at = text.data();
    std::size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (left > 0) {
        // The last bytes in a register: a word read again from the end, or
        // bytes shifted together (a partial copy through memory would stall
        // the load that follows it).
        std::uint64_t word = 0;
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, 8);
        } else {
            for (std::size_t index = 0; index < left; ++index)
                word |= std::uint64_t(static_cast<unsigned char>(at[index])) << (8 * index);
        }
        hash = (hash ^ word) * kMultiplier;
    }
    hash ^= hash >> 32;
    hash *= 0xbf58476d1ce4e5b9ULL;
    hash ^= hash >> 29;
    return static_cast<std::size_t>(hash);
}

std::size_t combine(std::size_t namespaceHash, std::string_view localName)
{
    return namespaceHash ^
           (textHash(localName) + 0x9e3779b97f4a7c15ULL + (namespaceHash << 6) + (namespaceHash >> 2));
}

std::size_t hashOf(std::string_view nameSpace, std::string_view localName)
{
    return combine(textHash(nameSpace), localName);
}

// The namespace text is the shared one when given, else a copy of its own.
Entry* makeEntry(std::string_view nameSpace, std::string_view localName, std::size_t hash, bool interned,
                 const std::string* sharedNamespace = nullptr)
{
    auto* entry = new Entry;
    if (sharedNamespace)
        entry->nameSpace = sharedNamespace;
    else
        entry->ownNamespace.assign(nameSpace);
    entry->localName.assign(localName);
    entry->key.reserve(nameSpace.size() + 1 + localName.size());
    entry->key.append(nameSpace).append(1, ' ').append(localName);
    entry->hash = hash;
    entry->interned = interned;
    return entry;
}

struct PairKey {
    std::string_view nameSpace;
    std::string_view localName;
    std::size_t hash;
    bool operator==(const PairKey& other) const
    {
        return localName == other.localName && nameSpace == other.nameSpace;
    }
};
struct PairHash {
    std::size_t operator()(const PairKey& key) const { return key.hash; }
};

// The shared table. Entries live as long as the process; the keys view the
// entries' own texts.
class InternTable {
public:
    const Entry* find(std::string_view nameSpace, std::string_view localName, std::size_t hash)
    {
        std::lock_guard lock(mutex);
        const auto found = entries.find(PairKey{nameSpace, localName, hash});
        if (found != entries.end())
            return found->second;
        if (entries.size() >= AbsoluteXmlName::MaxInternedNames)
            return nullptr;
        const std::string& sharedNamespace = *namespaces.emplace(nameSpace).first;
        Entry* entry = makeEntry(nameSpace, localName, hash, true, &sharedNamespace);
        entries.emplace(PairKey{*entry->nameSpace, entry->localName, hash}, entry);
        return entry;
    }

private:
    std::mutex mutex;
    std::unordered_map<PairKey, Entry*, PairHash> entries;
    std::unordered_set<std::string> namespaces; // nodes stay where they are

};

InternTable& table()
{
    static InternTable* const shared = new InternTable; // never destroyed: names outlive static destructors
    return *shared;
}

const Entry* hashedEntry(std::string_view nameSpace, std::string_view localName);

// How much of a local name the address cache keeps beside it.
constexpr std::size_t kKeptLocalBytes = 24;

// Names are short: compared in registers, eight bytes at a time, without a
// call.
bool sameBytes(const char* a, const char* b, std::size_t left)
{
    for (; left >= 8; a += 8, b += 8, left -= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; left > 0; ++a, ++b, --left) {
        if (*a != *b)
            return false;
    }
    return true;
}

bool sameText(const std::string& kept, std::string_view text)
{
    return kept.size() == text.size() && sameBytes(kept.data(), text.data(), text.size());
}

const Entry* cachedEntry(std::string_view nameSpace, std::string_view localName)
{
    // Most names are made again and again from the same two places: the
    // shared namespace text of another name and a literal local name (a
    // record's getters and setters, its declarations). Those are found by
    // the two addresses and the two lengths, the local name's text still
    // compared (the same buffer may hold another text by now) with the copy
    // kept beside them, without hashing either text or reading the entry.
    struct ByAddress {
        const char* nameSpace = nullptr; // always an interned entry's shared namespace text
        const char* localName = nullptr;
        std::uint32_t namespaceSize = 0;
        std::uint32_t localSize = 0;
        std::array<char, kKeptLocalBytes> local{}; // the local name's first bytes
        const Entry* entry = nullptr;
    };
    thread_local std::array<ByAddress, 256> byAddress{};
    const auto addresses =
        reinterpret_cast<std::uintptr_t>(localName.data()) ^ (reinterpret_cast<std::uintptr_t>(nameSpace.data()) >> 3);
    ByAddress& recent = byAddress[(addresses ^ (addresses >> 8)) & (byAddress.size() - 1)];
    if (recent.localName == localName.data() && recent.nameSpace == nameSpace.data() && recent.entry &&
        recent.namespaceSize == nameSpace.size() && recent.localSize == localName.size()) {
        if (localName.size() <= kKeptLocalBytes) {
            if (sameBytes(recent.local.data(), localName.data(), localName.size()))
                return recent.entry;
        } else if (sameText(recent.entry->localName, localName)) {
            return recent.entry;
        }
    }
    const Entry* found = hashedEntry(nameSpace, localName);
    if (found->interned && !nameSpace.empty() && found->nameSpace->data() == nameSpace.data()) {
        recent.nameSpace = nameSpace.data();
        recent.localName = localName.data();
        recent.namespaceSize = static_cast<std::uint32_t>(nameSpace.size());
        recent.localSize = static_cast<std::uint32_t>(localName.size());
        std::memcpy(recent.local.data(), localName.data(), std::min(localName.size(), kKeptLocalBytes));
        recent.entry = found;
    }
    return found;
}

// Each thread remembers the entries it found last, so that the names a
// record makes again and again cost a hash and a comparison, no lock, and
// the few namespaces in use with their hashes (a namespace is long, and most
// names are made from the shared text of another name).
const Entry* hashedEntry(std::string_view nameSpace, std::string_view localName)
{
    struct KnownNamespace {
        const std::string* text = nullptr; // the shared, immutable text
        std::size_t hash = 0;
    };
    thread_local std::array<const Entry*, 512> cache{};
    thread_local std::array<KnownNamespace, 4> known{};
    const std::string* sharedNamespace = nullptr;
    std::size_t namespaceHash = 0;
    for (const KnownNamespace& candidate : known) {
        if (candidate.text && candidate.text->size() == nameSpace.size() &&
            (candidate.text->data() == nameSpace.data() || candidate.text->compare(nameSpace) == 0)) {
            sharedNamespace = candidate.text;
            namespaceHash = candidate.hash;
            break;
        }
    }
    if (!sharedNamespace)
        namespaceHash = textHash(nameSpace);
    const std::size_t hash = combine(namespaceHash, localName);
    const Entry*& slot = cache[hash & (cache.size() - 1)];
    if (slot && slot->hash == hash && slot->localName == localName &&
        (slot->nameSpace == sharedNamespace || *slot->nameSpace == nameSpace))
        return slot;
    const Entry* entry = table().find(nameSpace, localName, hash);
    if (!entry)
        return makeEntry(nameSpace, localName, hash, false);
    slot = entry;
    if (!sharedNamespace && !nameSpace.empty()) {
        std::rotate(known.rbegin(), known.rbegin() + 1, known.rend());
        known[0] = KnownNamespace{entry->nameSpace, namespaceHash};
    }
    return entry;
}

} // namespace

const AbsoluteXmlName AbsoluteXmlName::Null;

const Entry* AbsoluteXmlName::emptyEntry() noexcept
{
    static const Entry* const empty = [] {
        Entry* entry = makeEntry({}, {}, hashOf({}, {}), true);
        return entry;
    }();
    return empty;
}

AbsoluteXmlName::AbsoluteXmlName() noexcept : entry(emptyEntry()) {}

AbsoluteXmlName::AbsoluteXmlName(std::string_view nameSpace, std::string_view localName)
    : entry(nameSpace.empty() && localName.empty() ? emptyEntry() : cachedEntry(nameSpace, localName))
{
}

AbsoluteXmlName& AbsoluteXmlName::operator=(AbsoluteXmlName&& other) noexcept
{
    if (this != &other) {
        release();
        entry = other.entry;
        other.entry = emptyEntry();
    }
    return *this;
}

void AbsoluteXmlName::releaseOwn() noexcept
{
    if (entry->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete entry;
}

bool AbsoluteXmlName::sameTexts(const AbsoluteXmlName& other) const
{
    return entry->hash == other.entry->hash && entry->localName == other.entry->localName &&
           *entry->nameSpace == *other.entry->nameSpace;
}

void AbsoluteXmlName::fromKey(const std::string& text)
{
    const auto blank = text.rfind(' ');
    if (blank == std::string::npos)
        *this = AbsoluteXmlName(std::string_view(), text);
    else
        *this = AbsoluteXmlName(std::string_view(text).substr(0, blank), std::string_view(text).substr(blank + 1));
}

} // namespace com_pavex_ruv::data_binding
