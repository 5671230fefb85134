// The tag readers: iTunes items, 3GPP items, the Sony box, the legacy
// chapter list, XV tags and the chapter index map.
#include "lib4pm_text.h"
#include "mp4_structure_reader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace lib4pm {

namespace {

constexpr uint64_t max_picture = 0x1000000;

std::string read_text(stream_reader_atom& box, uint64_t n)
{
    if (n > box.remaining())
        throw std::runtime_error("attempting to read past end of atom");
    std::string text(size_t(n), '\0');
    box.read_exact(text.data(), size_t(n));
    return text;
}

array_t<uint8_t> read_bytes(stream_reader_atom& box, uint64_t n)
{
    if (n > box.remaining())
        throw std::runtime_error("attempting to read past end of atom");
    array_t<uint8_t> bytes(static_cast<size_t>(n));
    box.read_exact(bytes.data(), size_t(n));
    return bytes;
}

std::string packed_language(uint16_t word)
{
    std::string language(3, ' ');
    language[0] = char(((word >> 10) & 0x1F) + 0x60);
    language[1] = char(((word >> 5) & 0x1F) + 0x60);
    language[2] = char((word & 0x1F) + 0x60);
    return language;
}

std::string utf16be_to_utf8(const array_t<uint16_t>& units)
{
    std::u16string text(units.begin(), units.end());
    return text16_to_utf8_string(text);
}

struct apple_field {
    uint32_t code;
    const char* name;
};

const apple_field apple_fields[] = {
    {0xA96E616D, "title"}, {0xA9415254, "artist"}, {0xA9777274, "writer"}, {0xA9616C62, "album"},
    {0xA9646179, "year"}, {0xA9746F6F, "tool"}, {0xA9636D74, "comment"}, {0xA967656E, "genre"},
    {fourcc("cpil"), "itunescompilation"}, {fourcc("pcst"), "itunespodcast"}, {0xA9677270, "contentgroup"},
    {0xA96C7972, "lyrics"}, {fourcc("aART"), "album artist"}, {fourcc("desc"), "description"},
    {fourcc("tvsh"), "show"}, {fourcc("tven"), "episodename"}, {fourcc("tvnn"), "network"},
    {fourcc("sonm"), "sorttitle"}, {fourcc("soal"), "sortalbum"}, {fourcc("soar"), "sortartist"},
    {fourcc("soaa"), "sortband"}, {fourcc("soco"), "sortwriter"}, {fourcc("sosn"), "sortshow"},
};

const char* apple_field_name(uint64_t code)
{
    for (const auto& field : apple_fields)
        if (field.code == code)
            return field.name;
    return nullptr;
}

bool is_technical(const std::string& name)
{
    for (const char* technical : {"tool", "codec", "ITUNSMPB", "ITUNNORM"})
        if (stricmp_ascii(name.c_str(), technical) == 0)
            return true;
    return strnicmp_prefix(name.c_str(), "replaygain_") == 0;
}

void store_apple(t_metadata& map, const std::string& name, const std::string& value)
{
    if (is_technical(name)) {
        map.set(name, value, false);
        return;
    }
    if (!map.append(name, value))
        map.set(name, value);
}

} // namespace

void mp4_structure_reader::udta_child(stream_reader_atom& box, uint64_t type, uint64_t size)
{
    const unsigned flags = m_file.m_flags;
    switch (type) {
    case fourcc("meta"):
        if ((flags & (open_tags | open_cover_art)) && !m_file.m_meta_read)
            read_apple_meta(box, size);
        break;
    case fourcc("titl"): case fourcc("dscp"): case fourcc("cprt"): case fourcc("perf"): case fourcc("auth"):
    case fourcc("gnre"): case fourcc("albm"): case fourcc("yrrc"): case fourcc("loci"):
        read_3gpp_item(box, type);
        break;
    case fourcc("chpl"):
        read_chpl(box);
        break;
    case fourcc("tags"):
        if (flags & (open_tags | open_cover_art))
            read_xv_tags(box, size);
        break;
    case fourcc("indx"):
        if (flags & open_tags)
            read_index_map(box);
        break;
    default:
        break;
    }
}

void mp4_structure_reader::read_apple_meta(stream_reader_atom& box, uint64_t size)
{
    m_file.m_meta_read = true;
    auto& tag = m_file.m_appletag;
    tag.parsed = true;
    try {
        read_u32(box);
        parse_children_with(box, size - 4, [this](stream_reader_atom& child, uint64_t type, uint64_t child_size) {
            if (type != fourcc("ilst"))
                return;
            parse_children_with(child, child_size, [this](stream_reader_atom& item, uint64_t code, uint64_t item_size) {
                if (code == fourcc("free"))
                    return;
                if (code == fourcc("covr")) {
                    if (m_file.m_flags & open_cover_art)
                        read_apple_covers(item, item_size);
                } else if (m_file.m_flags & open_tags) {
                    read_apple_item(item, code, item_size);
                }
            });
        });
    } catch (const std::exception&) {
        tag.reset();
    }
}

void mp4_structure_reader::read_apple_item(stream_reader_atom& item, uint64_t code, uint64_t size)
{
    t_metadata& map = m_file.m_appletag.metadata;
    std::string freeform;
    bool has_name = false;
    std::string text;
    bool complete = false;
    parse_children_with(item, size, [&](stream_reader_atom& child, uint64_t type, uint64_t child_size) {
        if (complete)
            return;
        if (type == fourcc("name")) {
            read_u32(child);
            freeform = read_text(child, child.remaining());
            has_name = true;
        } else if (type == fourcc("data")) {
            read_u32(child);
            read_u32(child);
            if (code == fourcc("gnre") || code == fourcc("tmpo")) {
                if (child_size < 10)
                    return;
                const uint16_t value = read_u16(child);
                if (code == fourcc("tmpo")) {
                    char tempo[32];
                    std::snprintf(tempo, sizeof tempo, "%.5u BPM", unsigned(value));
                    store_apple(map, "tempo", tempo);
                } else if (value >= 1 && value <= 148) {
                    store_apple(map, "genre", id3_genre_names[value - 1]);
                }
                complete = true;
            } else if (code == fourcc("trkn") || code == fourcc("disk")) {
                if (child_size < 14)
                    return;
                read_u16(child);
                const uint16_t number = read_u16(child);
                const uint16_t total = read_u16(child);
                if (child_size > 15)
                    read_u16(child);
                const bool track = code == fourcc("trkn");
                store_apple(map, track ? "track" : "disc", std::to_string(number));
                if (total)
                    store_apple(map, track ? "totaltracks" : "totaldiscs", std::to_string(total));
                complete = true;
            } else if (code == fourcc("tvsn") || code == fourcc("tves")) {
                if (child_size < 12)
                    return;
                store_apple(map, code == fourcc("tvsn") ? "season" : "episode", std::to_string(read_u32(child)));
                complete = true;
            } else {
                text = read_text(child, child_size - 8);
            }
        }
    });
    if (complete)
        return;
    if (code == fourcc("cpil") || code == fourcc("pcst"))
        text = text.empty() || text[0] == 0 ? std::string() : std::to_string(int(int8_t(text[0])));
    else if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (text.empty())
        return;
    if (has_name) {
        std::string name = freeform.substr(0, freeform.find('\0'));
        if (stricmp_ascii(name.c_str(), "date") == 0)
            name = "year";
        else if (stricmp_ascii(name.c_str(), "tracknumber") == 0)
            name = "track";
        store_apple(map, name, text);
    } else if (const char* name = apple_field_name(code)) {
        store_apple(map, name, text);
    }
}

void mp4_structure_reader::read_apple_covers(stream_reader_atom& item, uint64_t size)
{
    auto& covers = m_file.m_appletag.covers;
    parse_children_with(item, size, [&](stream_reader_atom& child, uint64_t type, uint64_t child_size) {
        if (type != fourcc("data") || child_size <= 7)
            return;
        child.skip_object(3);
        const uint8_t code = read_u8(child);
        child.skip_object(4);
        if (child_size - 8 > max_picture)
            throw std::runtime_error("cover art atom too big");
        t_cover_entry cover;
        cover.type_name = "front cover";
        cover.mime = code == 14 ? "image/png" : code == 13 ? "image/jpeg" : "image/";
        cover.index = covers.size();
        cover.data = read_bytes(child, child_size - 8);
        covers.push_back(std::move(cover));
    });
}

void mp4_structure_reader::read_3gpp_item(stream_reader_atom& box, uint64_t type)
{
    auto& tag = m_file.m_3gpptag;
    tag.parsed = true;
    auto read_string = [&box]() {
        std::string bytes;
        for (;;) {
            const char c = char(read_u8(box));
            if (bytes.size() == 0 && (uint8_t(c) == 0xFE || uint8_t(c) == 0xFF)) {
                const uint8_t second = read_u8(box);
                if ((uint8_t(c) == 0xFE && second == 0xFF) || (uint8_t(c) == 0xFF && second == 0xFE)) {
                    array_t<uint16_t> units;
                    for (uint16_t unit = read_u16(box); unit != 0; unit = read_u16(box))
                        units.push_back(unit);
                    return utf16be_to_utf8(units);
                }
                bytes.push_back(c);
                if (second == 0)
                    return bytes;
                bytes.push_back(char(second));
                continue;
            }
            if (c == 0)
                return bytes;
            bytes.push_back(c);
        }
    };
    try {
        read_u32(box);
        if (type == fourcc("yrrc")) {
            tag.metadata.set("year", std::to_string(read_u16(box)));
            return;
        }
        const std::string language = packed_language(read_u16(box));
        if (type == fourcc("loci")) {
            const std::string name = read_string();
            const uint8_t role = read_u8(box);
            const int32_t longitude = int32_t(read_u32(box));
            const int32_t latitude = int32_t(read_u32(box));
            const int32_t altitude = int32_t(read_u32(box));
            const std::string body = read_string();
            const std::string notes = read_string();
            const std::string joined = name + ";" + std::to_string(role) + ";" + std::to_string(longitude) + ";" +
                                       std::to_string(latitude) + ";" + std::to_string(altitude) + ";" + body + ";" + notes;
            tag.metadata.set("location_3gpp", joined, false, language);
            tag.metadata.set("longitude", std::to_string(longitude));
            tag.metadata.set("latitude", std::to_string(latitude));
            return;
        }
        static const struct {
            uint32_t code;
            const char* field;
        } items[] = {{fourcc("titl"), "title"}, {fourcc("dscp"), "description"}, {fourcc("cprt"), "copyright"},
                     {fourcc("perf"), "artist"}, {fourcc("auth"), "writer"}, {fourcc("gnre"), "genre"},
                     {fourcc("albm"), "album"}};
        for (const auto& item : items)
            if (item.code == type)
                tag.metadata.set(item.field, read_string(), true, language);
    } catch (const std::exception&) {
        tag.reset();
    }
}

void mp4_structure_reader::read_chpl(stream_reader_atom& box)
{
    const uint8_t version = read_u8(box);
    box.skip_object(4);
    if (version > 1)
        return;
    const uint32_t count = read_u32(box);
    if (count > 1024)
        throw std::runtime_error("invalid chapter count");
    if (count == 0)
        return;
    array_t<mp4file::t_legacy_chapter> chapters(count);
    for (auto& chapter : chapters) {
        chapter.start = version == 1 ? read_u64(box) : read_u32(box);
        const uint8_t length = read_u8(box);
        chapter.title = stringref(read_text(box, length));
    }
    m_file.m_legacy_chapters = std::move(chapters);
}

void mp4_structure_reader::read_sony(stream_reader_atom& box, uint64_t size)
{
    auto& tag = m_file.m_sonytag;
    if (tag.parsed)
        return;
    tag.parsed = true;
    try {
        for (int i = 0; i < 3; ++i)
            read_u32(box);
        if (size < 13)
            return;
        parse_children_with(box, size - 12, [&](stream_reader_atom& child, uint64_t type, uint64_t child_size) {
            if (type == fourcc("MTDF")) {
                tag.mtdf = read_bytes(child, child_size);
                tag.has_mtdf = true;
            } else if (type == fourcc("MTSM")) {
                tag.mtsm = read_bytes(child, child_size);
                tag.has_mtsm = true;
            } else if (type == fourcc("MTDT")) {
                read_sony_items(child);
            }
        });
    } catch (const std::exception&) {
        tag.reset();
        tag.parsed = false;
    }
}

void mp4_structure_reader::read_sony_items(stream_reader_atom& box)
{
    static const struct {
        uint32_t type;
        const char* field;
    } items[] = {{0x1, "title"}, {0x2, "subtitle"}, {0x4, "tool"}, {0x5, "product"}, {0x6, "description"},
                 {0x7, "comment"}, {0x8, "keywords"}, {0x9, "url"}, {0xE, "genre"}, {0x401, "network"},
                 {0x801, "cast"}, {0x807, "studio"}, {0xA01, "copyright"}, {0xA08, "crew"}, {0xA09, "show"},
                 {0xA0A, "season"}, {0xA0B, "episode"}, {0xA0C, "seasonname"}};
    auto& tag = m_file.m_sonytag;
    const uint16_t count = read_u16(box);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t item_size = read_u16(box);
        if (item_size < 10)
            throw std::runtime_error("invalid msmeta item size");
        const uint32_t type = read_u32(box);
        stream_reader_atom item(box, item_size - 6);
        const char* field = nullptr;
        for (const auto& known : items)
            if (known.type == type)
                field = known.field;
        if (!field) {
            t_unknown_meta_entry unknown;
            unknown.type = type;
            unknown.bytes = read_bytes(item, item_size - 6);
            tag.unknown.push_back(std::move(unknown));
            continue;
        }
        const uint16_t language = read_u16(item);
        const uint16_t encoding = read_u16(item);
        const bool visible = !(language & 0x8000);
        const std::string letters = packed_language(language);
        if (encoding == 1) {
            array_t<uint16_t> units((item_size - 10) / 2);
            for (auto& unit : units)
                unit = read_u16(item);
            while (!units.empty() && units.back() == 0)
                units.pop_back();
            const std::string text = utf16be_to_utf8(units);
            if (type == 0x8 || type == 0x801 || type == 0xA08) {
                meta_entry& entry = tag.metadata.find_or_add(field);
                entry.values.clear();
                size_t at = 0;
                for (;;) {
                    const size_t tab = text.find('\t', at);
                    entry.values.emplace_back(std::string_view(text).substr(at, tab == std::string::npos ? std::string::npos : tab - at));
                    if (tab == std::string::npos)
                        break;
                    at = tab + 1;
                }
                entry.visible = visible;
                entry.language = letters;
            } else {
                tag.metadata.set(field, text, visible, letters);
            }
        } else if (type == 0xA0A || type == 0xA0B) {
            tag.metadata.set(field, std::to_string(read_u32(item)), visible, letters);
        }
        item.skip_object(item.remaining());
    }
}

void mp4_structure_reader::read_xv_tags(stream_reader_atom& box, uint64_t size)
{
    auto& tag = m_file.m_xvtag;
    try {
        if (tag.parsed)
            throw std::runtime_error("duplicate XV tagging info found");
        tag.reset();
        tag.parsed = true;
        const unsigned flags = m_file.m_flags;
        parse_children_with(box, size, [&](stream_reader_atom& child, uint64_t type, uint64_t child_size) {
            if (type == fourcc("meta")) {
                if (flags & open_tags)
                    read_xv_fields(child, child_size, tag.metadata);
            } else if (type == fourcc("tshd")) {
                throw std::runtime_error("tshd atom not expected here");
            } else if (type == fourcc("tseg")) {
                tag.entries.emplace_back();
                const size_t at = tag.entries.size() - 1;
                parse_children_with(child, child_size, [&](stream_reader_atom& part, uint64_t part_type, uint64_t part_size) {
                    t_xvtag_entry& entry = tag.entries[at];
                    if (part_type == fourcc("meta")) {
                        if (flags & open_tags)
                            read_xv_fields(part, part_size, entry.metadata);
                    } else if (part_type == fourcc("tshd")) {
                        if (entry.has_index)
                            throw std::runtime_error("duplicated tshd atom");
                        if (part_size != 4)
                            throw std::runtime_error("invalid tshd atom");
                        entry.chapter_index = read_u32(part);
                        if (entry.chapter_index > 1000)
                            throw std::runtime_error("invalid chapter number in tshd");
                        entry.has_index = true;
                    }
                });
                if (!tag.entries[at].has_index)
                    throw std::runtime_error("tseg didn't specify chapter index");
            } else if (type == fourcc("covr")) {
                if (flags & open_cover_art)
                    read_xv_covr(child, child_size);
            } else if (type == fourcc("cvrx")) {
                if (flags & open_cover_art)
                    read_xv_cvrx(child);
            }
        });
    } catch (const std::exception&) {
        // A second "tags" box, or any fault in one, discards every XV field.
        tag.reset();
    }
}

void mp4_structure_reader::read_xv_fields(stream_reader_atom& box, uint64_t size, t_metadata& out)
{
    const uint32_t count = read_u32(box);
    if (count > 0xFFFF)
        throw std::runtime_error("suspiciously big field count (exploit attempt?)");
    if (count == 0 && size != 4)
        throw std::runtime_error("false null meta atom");
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t flags = read_u8(box);
        const uint8_t reserved = read_u8(box);
        const std::string name = read_text(box, read_u8(box));
        const uint16_t value_count = read_u16(box);
        const bool skipped = reserved != 0 || (flags != 1 && (flags & 0x7F));
        const bool visible = flags == 1 || (flags & 0x80);
        meta_entry entry;
        entry.visible = visible;
        for (uint16_t v = 0; v < value_count; ++v) {
            const uint32_t length = read_u32(box);
            if (length > 0xFFFFF)
                throw std::runtime_error("suspiciously long value (exploit attempt?)");
            if (skipped)
                box.skip_object(length);
            else
                entry.values.emplace_back(read_text(box, length));
        }
        if (!skipped && !entry.values.empty())
            out.find_or_add(name) = std::move(entry);
    }
}

void mp4_structure_reader::read_xv_covr(stream_reader_atom& box, uint64_t size)
{
    auto& covers = m_file.m_xvtag.covers;
    const uint32_t first = read_u32(box);
    if (first >= 0x10000) {
        t_cover_entry cover;
        cover.type_name = "front cover";
        array_t<uint8_t> rest = read_bytes(box, size - 4);
        cover.data = {uint8_t(first >> 24), uint8_t(first >> 16), uint8_t(first >> 8), uint8_t(first)};
        cover.data.insert(cover.data.end(), rest.begin(), rest.end());
        covers.push_back(std::move(cover));
        return;
    }
    const uint32_t count = read_u32(box);
    uint64_t later = 0;
    for (uint32_t k = 0; k < count; ++k) {
        t_cover_entry cover;
        cover.data = read_bytes(box, read_u32(box));
        if (k == 0 && (first & 2)) {
            cover.type_name = "front cover";
        } else {
            const uint64_t n = later++;
            if ((first & 4) && n == 0) {
                cover.type_name = "back cover";
            } else {
                cover.type_name = "booklet";
                cover.index = (first & 4) ? n - 1 : n;
            }
        }
        covers.push_back(std::move(cover));
    }
}

void mp4_structure_reader::read_xv_cvrx(stream_reader_atom& box)
{
    auto& covers = m_file.m_xvtag.covers;
    covers.clear();
    if (read_u32(box) != 0)
        return;
    const uint32_t count = read_u32(box);
    for (uint32_t k = 0; k < count; ++k) {
        t_cover_entry cover;
        cover.type_name = read_text(box, read_u16(box));
        read_u16(box);
        const uint32_t size = read_u32(box);
        if (size > max_picture)
            throw std::runtime_error("cover art too big");
        cover.data = read_bytes(box, size);
        cover.mime = "image/jpeg";
        for (const auto& earlier : covers)
            if (earlier.type_name == cover.type_name)
                ++cover.index;
        covers.push_back(std::move(cover));
    }
}

void mp4_structure_reader::read_index_map(stream_reader_atom& box)
{
    const uint32_t count = read_u32(box);
    if (count > 100)
        throw std::runtime_error("invalid index map");
    array_t<t_indexmap_entry> map(count);
    for (auto& entry : map) {
        entry.key = read_u64(box);
        const uint32_t values = read_u32(box);
        if (values > 100)
            throw std::runtime_error("invalid index map");
        entry.values.resize(values);
        for (auto& value : entry.values)
            value = read_u64(box);
    }
    m_file.m_index_map = std::move(map);
}

} // namespace lib4pm
