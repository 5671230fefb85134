#pragma once
// Hand-assembled MP4 bytes, an in-memory reader and a scratch folder for the
// reader's tests.
#include "mp4file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mp4test {

using bytes = std::vector<uint8_t>;

inline void put(bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void put8(bytes& out, uint32_t v) { out.push_back(uint8_t(v)); }
inline void put16(bytes& out, uint32_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); }
inline void put32(bytes& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}
inline void put64(bytes& out, uint64_t v)
{
    put32(out, uint32_t(v >> 32));
    put32(out, uint32_t(v));
}
inline bytes cat(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
inline bytes u32s(std::initializer_list<uint32_t> values)
{
    bytes out;
    for (uint32_t v : values)
        put32(out, v);
    return out;
}
inline bytes text(std::string_view t) { return bytes(t.begin(), t.end()); }

// A box of four-character type (four bytes, "\xA9nam" style codes too).
inline bytes box(std::string_view type, const bytes& payload)
{
    bytes out;
    put32(out, uint32_t(payload.size() + 8));
    put(out, type.substr(0, 4));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
inline bytes box(std::string_view type, std::initializer_list<bytes> children) { return box(type, cat(children)); }
// The same box with a 64-bit size.
inline bytes box64(std::string_view type, const bytes& payload)
{
    bytes out;
    put32(out, 1);
    put(out, type.substr(0, 4));
    put64(out, payload.size() + 16);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
inline bytes fullbox(std::string_view type, uint32_t version_flags, const bytes& payload)
{
    return box(type, cat({u32s({version_flags}), payload}));
}

inline bytes ftyp(std::string_view brand = "M4A ") { return box("ftyp", cat({text(brand), u32s({0}), text(brand)})); }
inline bytes mvhd(uint32_t timescale, uint32_t duration)
{
    bytes p = u32s({0, 0, 0, timescale, duration});
    p.resize(p.size() + 80, 0);
    return box("mvhd", p);
}
inline bytes tkhd(uint32_t id) { bytes p = u32s({0, 0, 0, id}); p.resize(p.size() + 68, 0); return box("tkhd", p); }
inline bytes mdhd(uint32_t timescale, uint32_t duration) { return box("mdhd", u32s({0, 0, 0, timescale, duration, 0x55C40000})); }

// An AudioSpecificConfig for AAC-LC: 44100 Hz stereo is 12 10. The object
// type indication is 0x40 (MPEG-4 audio) unless told.
inline bytes esds(const bytes& config, uint8_t es_flags = 0, const bytes& optional = {}, uint8_t indication = 0x40)
{
    bytes dsi = {5, uint8_t(config.size())};
    dsi.insert(dsi.end(), config.begin(), config.end());
    bytes dcd = {4, uint8_t(13 + dsi.size()), indication, 0x15, 0, 0, 0};
    put32(dcd, 128000);
    put32(dcd, 128000);
    dcd.insert(dcd.end(), dsi.begin(), dsi.end());
    bytes es = {3, uint8_t(3 + optional.size() + dcd.size() + 3), 0, 1, es_flags};
    es.insert(es.end(), optional.begin(), optional.end());
    es.insert(es.end(), dcd.begin(), dcd.end());
    es.insert(es.end(), {6, 1, 2});
    return fullbox("esds", 0, es);
}
inline bytes audio_entry(std::string_view type, uint16_t channels, uint32_t rate, const bytes& children)
{
    bytes p(6, 0);
    put16(p, 1);
    p.resize(p.size() + 8, 0);
    put16(p, channels);
    put16(p, 16);
    put16(p, 0);
    put16(p, 0);
    put32(p, rate << 16);
    p.insert(p.end(), children.begin(), children.end());
    return box(type, p);
}
inline bytes video_entry(std::string_view type, uint16_t width, uint16_t height, const bytes& children)
{
    bytes p(24, 0);
    put16(p, width);
    put16(p, height);
    p.resize(p.size() + 14 + 32 + 4, 0);
    p.insert(p.end(), children.begin(), children.end());
    return box(type, p);
}
inline bytes stsd(std::initializer_list<bytes> entries) { return fullbox("stsd", 0, cat({u32s({uint32_t(entries.size())}), cat(entries)})); }
inline bytes stts(std::initializer_list<std::pair<uint32_t, uint32_t>> runs)
{
    bytes p = u32s({uint32_t(runs.size())});
    for (auto [count, delta] : runs)
        put32(p, count), put32(p, delta);
    return fullbox("stts", 0, p);
}
inline bytes table(std::string_view type, std::initializer_list<uint32_t> values)
{
    return fullbox(type, 0, cat({u32s({uint32_t(values.size())}), u32s(values)}));
}
inline bytes stsz(uint32_t constant, std::initializer_list<uint32_t> sizes)
{
    return fullbox("stsz", 0, cat({u32s({constant, constant ? 4u : uint32_t(sizes.size())}), u32s(sizes)}));
}
inline bytes stsc(std::initializer_list<uint32_t> triples)
{
    return fullbox("stsc", 0, cat({u32s({uint32_t(triples.size() / 3)}), u32s(triples)}));
}
inline bytes trak(uint32_t id, uint32_t timescale, uint32_t duration, const bytes& stbl_children)
{
    return box("trak", {tkhd(id), box("mdia", {mdhd(timescale, duration), box("minf", {box("stbl", stbl_children)})})});
}
// A whole file: ftyp, then moov with mvhd and the given children, then mdat.
inline bytes movie(const bytes& moov_children, const bytes& tail = box("mdat", bytes(16, 0)))
{
    return cat({ftyp(), box("moov", cat({mvhd(1000, 10000), moov_children})), tail});
}

class memory_reader : public lib4pm::file_reader
{
public:
    explicit memory_reader(bytes data) : m_data(std::move(data)) {}
    size_t read(void* buffer, size_t n) override
    {
        const size_t got = m_position < m_data.size() ? std::min<size_t>(n, m_data.size() - m_position) : 0;
        if (got)
            std::memcpy(buffer, m_data.data() + m_position, got);
        m_position += got;
        return got;
    }
    uint64_t get_position() override { return m_position; }
    void seek(uint64_t position) override { m_position = size_t(position); }
    uint64_t get_size() override { return m_data.size(); }

private:
    bytes m_data;
    size_t m_position = 0;
};

// Opens bytes with the flags; "" on success, else the failure's text.
inline std::string open_error(lib4pm::mp4file& file, const bytes& data, unsigned flags = 0x13, bool seekable = true)
{
    memory_reader reader(data);
    try {
        file.open(reader, seekable, flags);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A field's values joined with "|", "<none>" when absent.
inline std::string values(const lib4pm::t_metadata& map, const char* name)
{
    const lib4pm::meta_entry* entry = map.query(name);
    if (!entry)
        return "<none>";
    std::string joined;
    for (const auto& v : entry->values)
        joined += (joined.empty() ? "" : "|") + std::string(v.view());
    return joined;
}

// A scratch folder under $TMPDIR, removed with everything in it.
class scratch_dir
{
public:
    scratch_dir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mp4reader-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~scratch_dir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a shell command; its standard output, and whether it exited with 0.
inline bool run(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = std::move(text);
    return status == 0;
}

inline bytes read_file(const std::string& path)
{
    bytes data;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return data;
}

} // namespace mp4test
