#include "lib4pm_metadata.h"

namespace lib4pm {

stringref::stringref(std::string_view text)
{
    if (!text.empty())
        m_text = std::make_shared<const std::string>(text);
}

static int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int stricmp_ascii(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    for (;; ++a, ++b) {
        const int ca = fold(static_cast<unsigned char>(*a)), cb = fold(static_cast<unsigned char>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

int strnicmp_prefix(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    for (; *b; ++a, ++b) {
        const int ca = fold(static_cast<unsigned char>(*a)), cb = fold(static_cast<unsigned char>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

int strcmp_bytes(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

t_metadata::t_metadata(const t_metadata& other)
{
    *this = other;
}

t_metadata& t_metadata::operator=(const t_metadata& other)
{
    if (this == &other)
        return *this;
    map_type copy;
    for (const auto& [name, entry] : other.m_entries)
        copy.emplace(name, std::make_shared<meta_entry>(*entry));
    m_entries = std::move(copy);
    return *this;
}

meta_entry& t_metadata::find_or_add(std::string_view name)
{
    auto it = m_entries.find(std::string(name));
    if (it == m_entries.end())
        it = m_entries.emplace(std::string(name), std::make_shared<meta_entry>()).first;
    return *it->second;
}

const meta_entry* t_metadata::query(std::string_view name) const
{
    const auto it = m_entries.find(std::string(name));
    return it == m_entries.end() ? nullptr : it->second.get();
}

meta_entry* t_metadata::query(std::string_view name)
{
    const auto it = m_entries.find(std::string(name));
    return it == m_entries.end() ? nullptr : it->second.get();
}

void t_metadata::set(std::string_view name, std::string_view value, bool visible, std::string_view language)
{
    meta_entry& entry = find_or_add(name);
    entry.values.assign(1, stringref(value));
    entry.visible = visible;
    entry.language = std::string(language);
}

bool t_metadata::append(std::string_view name, std::string_view value)
{
    meta_entry* entry = query(name);
    if (!entry)
        return false;
    entry->values.emplace_back(value);
    return true;
}

void t_metadata::remove(std::string_view name) { m_entries.erase(std::string(name)); }

std::string t_metadata::first_value(std::string_view name) const
{
    const meta_entry* entry = query(name);
    return entry && !entry->values.empty() ? std::string(entry->values.front().view()) : std::string();
}

bool t_cover_entry::same_picture(const t_cover_entry& other) const
{
    return stricmp_ascii(type_name.c_str(), other.type_name.c_str()) == 0 && index == other.index;
}

const char* const id3_genre_names[148] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer",
    "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop",
};

} // namespace lib4pm
