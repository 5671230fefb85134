#include "lib4pm_tag_writers.h"

#include "lib4pm_text.h"
#include "mp4file.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace lib4pm {

namespace {

bool digits_only(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool single_value(const meta_entry* entry) { return entry && entry->values.size() == 1; }

bool is_name(const std::string& name, const char* other) { return stricmp_ascii(name.c_str(), other) == 0; }

void write_bytes(stream_writer& out, std::string_view text) { out.write(text.data(), text.size()); }

void box(stream_writer& out, uint32_t type, const membuffer& payload) { write_box(out, type, payload); }

uint32_t checked32(uint64_t value)
{
    if (value > 0xFFFFFFFFu)
        throw_overflow();
    return uint32_t(value);
}

uint16_t checked16(uint64_t value)
{
    if (value > 0xFFFF)
        throw_overflow();
    return uint16_t(value);
}

struct apple_text_item {
    const char* field;
    uint32_t code;
};

const apple_text_item apple_text_items[] = {
    {"title", 0xA96E616D}, {"artist", 0xA9415254}, {"writer", 0xA9777274}, {"album", 0xA9616C62},
    {"year", 0xA9646179}, {"tool", 0xA9746F6F}, {"comment", 0xA9636D74}, {"contentgroup", 0xA9677270},
    {"lyrics", 0xA96C7972}, {"album artist", fourcc("aART")}, {"description", fourcc("desc")},
    {"network", fourcc("tvnn")}, {"show", fourcc("tvsh")}, {"episodename", fourcc("tven")},
    {"sorttitle", fourcc("sonm")}, {"sortalbum", fourcc("soal")}, {"sortartist", fourcc("soar")},
    {"sortband", fourcc("soaa")}, {"sortwriter", fourcc("soco")}, {"sortshow", fourcc("sosn")},
};

void data_box(membuffer& item, uint32_t type_flags, const void* bytes, size_t n)
{
    write_u32(item, checked32(n + 16));
    write_u32(item, fourcc("data"));
    write_u32(item, type_flags);
    write_u32(item, 0);
    item.write(bytes, n);
}

uint16_t pack_language(const std::string& language)
{
    uint16_t word = 0;
    for (size_t i = 0; i < 3; ++i)
        word = uint16_t((word << 5) | ((i < language.size() ? uint8_t(language[i]) : 0) & 0x1F));
    return word;
}

} // namespace

bool fits_apple_tags(const t_metadata& metadata, const t_cover_list& covers)
{
    for (const auto& cover : covers)
        if (cover.type_name != "front cover")
            return false;
    for (const auto& [name, entry] : metadata) {
        if (is_name(name, "longitude") || is_name(name, "latitude") || is_name(name, "location_3gpp"))
            return false;
        if (entry->visible) {
            for (const char* numeric : {"itunescompilation", "itunespodcast", "track", "disc", "totaltracks",
                                        "totaldiscs", "season", "episode"}) {
                if (is_name(name, numeric) && !(entry->values.size() == 1 && digits_only(entry->values[0].view())))
                    return false;
            }
        }
    }
    if (metadata.query("totaltracks") && !metadata.query("track"))
        return false;
    if (metadata.query("totaldiscs") && !metadata.query("disc"))
        return false;
    return true;
}

bool mp4file::fits_apple_tags() const
{
    if (m_chapters.size() != 1)
        return false;
    return lib4pm::fits_apple_tags(m_chapters[0].metadata, m_covers);
}

void write_apple_meta(stream_writer& out, const t_metadata& metadata, const t_cover_list& covers)
{
    t_metadata work = metadata;
    auto take = [&work](const char* name, bool numeric) {
        const meta_entry* entry = work.query(name);
        if (!single_value(entry) || (numeric && !digits_only(entry->values[0].view())))
            return std::string();
        std::string value(entry->values[0].view());
        work.remove(name);
        return value;
    };
    std::string track = take("track", true), track_alt = take("tracknumber", true), total_tracks = take("totaltracks", true);
    std::string disc = take("disc", true), disc_alt = take("discnumber", true), total_discs = take("totaldiscs", true);
    const std::string genre = take("genre", false), tempo = take("tempo", false);
    const std::string compilation = take("itunescompilation", false), podcast = take("itunespodcast", false);
    const std::string season = take("season", false), episode = take("episode", false);
    if (track.empty())
        track = track_alt;
    if (disc.empty())
        disc = disc_alt;

    membuffer ilst;
    auto pair_item = [&ilst](uint32_t code, const std::string& number, const std::string& total) {
        if (number.empty() && total.empty())
            return;
        write_u32(ilst, 32);
        write_u32(ilst, code);
        uint8_t data[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const int n = std::atoi(number.c_str()), t = std::atoi(total.c_str());
        data[2] = uint8_t(n >> 8), data[3] = uint8_t(n), data[4] = uint8_t(t >> 8), data[5] = uint8_t(t);
        data_box(ilst, 0, data, 8);
    };
    pair_item(fourcc("trkn"), track, total_tracks);
    pair_item(fourcc("disk"), disc, total_discs);
    auto short_item = [&ilst](uint32_t code, uint32_t type, int value) {
        write_u32(ilst, 26);
        write_u32(ilst, code);
        const uint8_t data[2] = {uint8_t(value >> 8), uint8_t(value)};
        data_box(ilst, type, data, 2);
    };
    if (!tempo.empty())
        short_item(fourcc("tmpo"), 21, std::atoi(tempo.c_str()));
    for (auto [code, value] : {std::pair{fourcc("cpil"), &compilation}, std::pair{fourcc("pcst"), &podcast}}) {
        if (value->empty())
            continue;
        write_u32(ilst, 25);
        write_u32(ilst, code);
        const uint8_t byte = uint8_t(std::atoi(value->c_str()));
        data_box(ilst, 21, &byte, 1);
    }
    for (auto [code, value] : {std::pair{fourcc("tvsn"), &season}, std::pair{fourcc("tves"), &episode}}) {
        if (value->empty())
            continue;
        write_u32(ilst, 28);
        write_u32(ilst, code);
        const uint32_t number = uint32_t(std::atoi(value->c_str())) & 0xFFFF;
        const uint8_t data[4] = {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
        data_box(ilst, 21, data, 4);
    }
    auto text_item = [&ilst](uint32_t code, std::string_view text) {
        write_u32(ilst, checked32(text.size() + 24));
        write_u32(ilst, code);
        data_box(ilst, 1, text.data(), text.size());
    };
    if (!genre.empty()) {
        int number = 0;
        for (int i = 0; i < 148 && !number; ++i)
            if (stricmp_ascii(genre.c_str(), id3_genre_names[i]) == 0)
                number = i + 1;
        if (number)
            short_item(fourcc("gnre"), 0, number);
        else
            text_item(0xA967656E, genre);
    }
    for (const auto& [name, entry] : work) {
        if (is_name(name, "longitude") || is_name(name, "latitude") || is_name(name, "location_3gpp"))
            continue;
        uint32_t code = 0;
        for (const auto& item : apple_text_items)
            if (is_name(name, item.field))
                code = item.code;
        for (const auto& value : entry->values) {
            if (code) {
                text_item(code, value.view());
                continue;
            }
            const std::string_view text = value.view();
            write_u32(ilst, checked32(64 + name.size() + text.size()));
            write_u32(ilst, fourcc("----"));
            write_u32(ilst, 28);
            write_u32(ilst, fourcc("mean"));
            write_u32(ilst, 0);
            write_bytes(ilst, "com.apple.iTunes");
            write_u32(ilst, checked32(name.size() + 12));
            write_u32(ilst, fourcc("name"));
            write_u32(ilst, 0);
            write_bytes(ilst, name);
            data_box(ilst, 1, text.data(), text.size());
        }
    }
    if (!covers.empty()) {
        membuffer covr;
        for (const auto& cover : covers) {
            const uint32_t code = stricmp_ascii(cover.mime.c_str(), "image/jpeg") == 0 ? 13
                                  : stricmp_ascii(cover.mime.c_str(), "image/png") == 0 ? 14 : 0;
            data_box(covr, code, cover.data.data(), cover.data.size());
        }
        box(ilst, fourcc("covr"), covr);
    }

    write_u32(out, 0);
    membuffer hdlr;
    const uint8_t zeros[8] = {};
    hdlr.write(zeros, 8);
    write_bytes(hdlr, "mdirappl");
    hdlr.write(zeros, 8);
    hdlr.write(zeros, 2);
    box(out, fourcc("hdlr"), hdlr);
    box(out, fourcc("ilst"), ilst);
}

void write_3gpp_items(stream_writer& out, const t_metadata& metadata)
{
    static const struct {
        const char* field;
        uint32_t code;
    } items[] = {{"title", fourcc("titl")}, {"description", fourcc("dscp")}, {"copyright", fourcc("cprt")},
                 {"artist", fourcc("perf")}, {"writer", fourcc("auth")}, {"genre", fourcc("gnre")},
                 {"album", fourcc("albm")}, {"year", fourcc("yrrc")}, {"location_3gpp", fourcc("loci")}};
    for (const auto& item : items) {
        const meta_entry* entry = metadata.query(item.field);
        if (!entry)
            continue;
        const std::string first = entry->values.empty() ? std::string() : std::string(entry->values[0].view());
        membuffer payload;
        write_u32(payload, 0);
        if (item.code == fourcc("yrrc")) {
            write_u16(payload, uint16_t(std::atoi(first.c_str())));
        } else if (item.code == fourcc("loci")) {
            write_u16(payload, pack_language(entry->language));
            array_t<std::string> parts;
            size_t at = 0;
            for (;;) {
                const size_t semicolon = first.find(';', at);
                parts.push_back(first.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at));
                if (semicolon == std::string::npos)
                    break;
                at = semicolon + 1;
            }
            parts.resize(std::max<size_t>(parts.size(), 7));
            auto coordinate = [&](const char* field, const std::string& part) {
                const std::string value = metadata.query(field) ? metadata.first_value(field) : part;
                return uint32_t(std::strtol(value.c_str(), nullptr, 10));
            };
            payload.write(parts[0].c_str(), parts[0].size() + 1);
            write_u8(payload, uint8_t(std::atoi(parts[1].c_str())));
            write_u32(payload, coordinate("longitude", parts[2]));
            write_u32(payload, coordinate("latitude", parts[3]));
            write_u32(payload, uint32_t(std::strtol(parts[4].c_str(), nullptr, 10)));
            payload.write(parts[5].c_str(), parts[5].size() + 1);
            payload.write(parts[6].c_str(), parts[6].size() + 1);
        } else {
            write_u16(payload, pack_language(entry->language));
            payload.write(first.c_str(), first.size() + 1);
        }
        box(out, item.code, payload);
    }
}

namespace {

void write_xv_fields(stream_writer& out, const t_metadata& metadata)
{
    array_t<std::pair<std::string, const meta_entry*>> fields;
    for (const auto& [name, entry] : metadata)
        if (!is_name(name, "longitude") && !is_name(name, "latitude") && !is_name(name, "location_3gpp"))
            fields.emplace_back(name, entry.get());
    const size_t count = std::min<size_t>(fields.size(), 0xFFFF);
    if (count == 0)
        return;
    membuffer meta;
    write_u32(meta, uint32_t(count));
    size_t written = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto& [name, entry] = fields[i];
        write_u8(meta, entry->visible ? 0x80 : 0);
        write_u8(meta, 0);
        const size_t name_length = std::min<size_t>(name.size(), 255);
        write_u8(meta, uint8_t(name_length));
        meta.write(name.data(), name_length);
        const size_t values = std::min<size_t>(entry->values.size(), 0xFFFF);
        write_u16(meta, uint16_t(values));
        for (size_t v = 0; v < values; ++v) {
            const std::string_view text = entry->values[v].view();
            const size_t length = std::min<size_t>(text.size(), 0xFFFFF);
            write_u32(meta, uint32_t(length));
            meta.write(text.data(), length);
        }
        ++written;
    }
    if (written != count)
        throw_dynamic_assert();
    box(out, fourcc("meta"), meta);
}

} // namespace

void write_xv_tags(stream_writer& out, const t_metadata& metadata, const t_cover_list& covers,
                   const array_t<t_xvtag_entry>& chapters)
{
    write_xv_fields(out, metadata);
    if (!covers.empty()) {
        membuffer cvrx;
        write_u32(cvrx, 0);
        write_u32(cvrx, checked32(covers.size()));
        for (const auto& cover : covers) {
            write_u16(cvrx, checked16(cover.type_name.size()));
            write_bytes(cvrx, cover.type_name);
            write_u16(cvrx, checked16(cover.index));
            write_u32(cvrx, checked32(cover.data.size()));
            cvrx.write(cover.data.data(), cover.data.size());
        }
        box(out, fourcc("cvrx"), cvrx);
    }
    for (const auto& chapter : chapters) {
        membuffer tseg, tshd;
        write_u32(tshd, chapter.chapter_index);
        box(tseg, fourcc("tshd"), tshd);
        write_xv_fields(tseg, chapter.metadata);
        box(out, fourcc("tseg"), tseg);
    }
}

namespace {

struct sony_field {
    uint32_t type;
    const char* field;
    bool numeric;
};

const sony_field sony_fields[] = {
    {0x1, "title", false}, {0x2, "subtitle", false}, {0x4, "tool", false}, {0x5, "product", false},
    {0x6, "description", false}, {0x7, "comment", false}, {0x8, "keywords", false}, {0x9, "url", false},
    {0xE, "genre", false}, {0x401, "network", false}, {0x801, "cast", false}, {0x807, "studio", false},
    {0xA01, "copyright", false}, {0xA08, "crew", false}, {0xA09, "show", false}, {0xA0A, "season", true},
    {0xA0B, "episode", true}, {0xA0C, "seasonname", false},
};

void sony_text_item(membuffer& items, uint32_t type, uint16_t language, std::string_view text)
{
    const std::u16string units = utf8_to_text16_string(text);
    write_u16(items, checked16(10 + (units.size() + 1) * 2));
    write_u32(items, type);
    write_u16(items, language);
    write_u16(items, 1);
    for (char16_t unit : units)
        write_u16(items, uint16_t(unit));
    write_u16(items, 0);
}

} // namespace

void write_sony_usmt(stream_writer& out, const sony_tag_content& content)
{
    static const uint8_t extended[12] = {0x21, 0xD2, 0x4F, 0xCE, 0xBB, 0x88, 0x69, 0x5C, 0xFA, 0xC9, 0xC7, 0x40};
    out.write(extended, 12);

    t_metadata metadata = content.metadata;
    if (!metadata.query("tool"))
        metadata.set("tool", "Pavex");
    auto kept = [&content](uint32_t type) {
        for (const auto& item : content.unknown)
            if (item.type == type)
                return true;
        return false;
    };
    membuffer items;
    uint32_t count = 0;
    for (const auto& item : content.unknown) {
        write_u16(items, checked16(item.bytes.size() + 6));
        write_u32(items, item.type);
        items.write(item.bytes.data(), item.bytes.size());
        ++count;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (!kept(3)) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        sony_text_item(items, 3, 0x55C4, stamp);
        ++count;
    }
    if (!kept(11)) {
        // The zone's own offset: an hour difference brought into 0..23 is
        // wrong west of Greenwich and for half-hour zones.
        const long minutes = local.tm_gmtoff / 60;
        write_u16(items, 12);
        write_u32(items, 11);
        write_u16(items, 0x55C4);
        write_u16(items, 0);
        write_u16(items, uint16_t(int16_t(minutes)));
        ++count;
    }
    for (const auto& field : sony_fields) {
        const meta_entry* entry = metadata.query(field.field);
        if (!entry || entry->values.empty())
            continue;
        uint16_t language = pack_language(entry->language);
        if (!entry->visible)
            language |= 0x8000;
        if (field.numeric) {
            write_u16(items, 14);
            write_u32(items, field.type);
            write_u16(items, language);
            write_u16(items, 0);
            write_u32(items, uint32_t(std::strtoul(std::string(entry->values[0].view()).c_str(), nullptr, 10)));
        } else if (field.type == 0x8 || field.type == 0x801 || field.type == 0xA08) {
            std::string joined;
            for (size_t i = 0; i < entry->values.size(); ++i)
                joined += (i ? "\t" : "") + std::string(entry->values[i].view());
            sony_text_item(items, field.type, language, joined);
        } else {
            sony_text_item(items, field.type, language, entry->values[0].view());
        }
        ++count;
    }
    if (content.cover_count) {
        write_u16(items, checked16(12 * uint64_t(content.cover_count) + 22));
        write_u32(items, 0xA05);
        const array_t<uint8_t> table(12 * size_t(content.cover_count) + 16, 0);
        items.write(table.data(), table.size());
        ++count;
    }
    membuffer mtdt;
    write_u16(mtdt, checked16(count));
    mtdt.write(items.data(), items.size());
    box(out, fourcc("MTDT"), mtdt);
    if (content.has_mtdf) {
        membuffer mtdf;
        mtdf.write(content.mtdf.data(), content.mtdf.size());
        box(out, fourcc("MTDF"), mtdf);
    }
    if (content.has_mtsm) {
        membuffer mtsm;
        mtsm.write(content.mtsm.data(), content.mtsm.size());
        box(out, fourcc("MTSM"), mtsm);
    }
}

} // namespace lib4pm
