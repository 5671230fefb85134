#pragma once
// The metadata map shared by every tag reader and writer of the MP4 library.
#include "lib4pm_stream.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace lib4pm {

// A shared text; a null reference reads as "" and an empty text stored into
// one leaves it null.
class stringref
{
public:
    stringref() = default;
    stringref(std::string_view text);
    stringref(const char* text) : stringref(std::string_view(text ? text : "")) {}
    const char* c_str() const { return m_text ? m_text->c_str() : ""; }
    std::string_view view() const { return m_text ? std::string_view(*m_text) : std::string_view(); }
    bool is_empty() const { return !m_text || m_text->empty(); }
    bool operator==(const stringref& other) const { return view() == other.view(); }

private:
    std::shared_ptr<const std::string> m_text;
};

// Comparisons that fold only the ASCII letters; a null compares equal.
int stricmp_ascii(const char* a, const char* b);
// Compares the first string against all characters of the second.
int strnicmp_prefix(const char* a, const char* b);
int strcmp_bytes(const char* a, const char* b);

struct meta_entry {
    bool visible = true;
    array_t<stringref> values;
    std::string language = "eng";
    bool operator==(const meta_entry& other) const { return visible == other.visible && values == other.values; }
};

struct ascii_nocase_less {
    bool operator()(const std::string& a, const std::string& b) const { return stricmp_ascii(a.c_str(), b.c_str()) < 0; }
};

// Field name → entry, case-insensitive on ASCII letters, enumerated in that
// order. Copies are independent: entries are copied, never shared for writing.
class t_metadata
{
public:
    using map_type = std::map<std::string, std::shared_ptr<meta_entry>, ascii_nocase_less>;

    t_metadata() = default;
    t_metadata(const t_metadata& other);
    t_metadata& operator=(const t_metadata& other);
    t_metadata(t_metadata&&) = default;
    t_metadata& operator=(t_metadata&&) = default;

    meta_entry& find_or_add(std::string_view name);
    const meta_entry* query(std::string_view name) const;
    meta_entry* query(std::string_view name);
    void set(std::string_view name, std::string_view value, bool visible = true, std::string_view language = "eng");
    // Appends a value to an existing entry; false when there is none.
    bool append(std::string_view name, std::string_view value);
    void remove(std::string_view name);
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The first value of a field, "" when absent.
    std::string first_value(std::string_view name) const;

    map_type::const_iterator begin() const { return m_entries.begin(); }
    map_type::const_iterator end() const { return m_entries.end(); }

private:
    map_type m_entries;
};

struct t_cover_entry {
    std::string type_name;
    uint64_t index = 0;
    std::string mime;
    array_t<uint8_t> data;
    // Same picture: type names equal ignoring ASCII case and equal indexes.
    bool same_picture(const t_cover_entry& other) const;
};
using t_cover_list = array_t<t_cover_entry>;

struct t_chapterdata {
    t_metadata metadata;
    uint64_t start = 0;
};

struct t_indexmap_entry {
    uint64_t key = 0;
    array_t<uint64_t> values;
};

struct t_unknown_meta_entry {
    uint32_t type = 0;
    array_t<uint8_t> bytes;
};

struct t_xvtag_entry {
    uint32_t chapter_index = 0;
    bool has_index = false;
    t_metadata metadata;
};

struct t_3gpptag {
    bool parsed = false;
    t_metadata metadata;
    void reset() { *this = t_3gpptag(); }
};

struct t_xvtag {
    bool parsed = false;
    t_metadata metadata;
    t_cover_list covers;
    array_t<t_xvtag_entry> entries;
    void reset() { *this = t_xvtag(); }
};

// The 148 ID3v1 genre names with the Winamp extensions; number n names entry n − 1.
extern const char* const id3_genre_names[148];

} // namespace lib4pm
