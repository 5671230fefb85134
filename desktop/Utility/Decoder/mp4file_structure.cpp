// The top-level scan of open, the movie and track headers, the sample
// descriptions and the sample tables.
#include "mp4_structure_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lib4pm {

namespace {

// Tables announce their entry count; it must fit the bytes the box has left
// before anything is allocated for it.
void check_table(const stream_reader_atom& box, uint64_t count, uint64_t entry_size)
{
    if (count > box.remaining() / entry_size)
        throw std::runtime_error("attempting to read past end of atom");
}

// Tables of a long song hold millions of big-endian values. The baseline
// x86-64 target has no byte shuffle, and compilers leave a bswap loop scalar
// there: SSE2 swaps the bytes of each 16-bit half, then the halves.
void swap_u32_in_place(uint32_t* values, size_t count)
{
    static_assert(std::endian::native == std::endian::little);
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m128i*>(values + i);
        __m128i low = _mm_loadu_si128(at);
        __m128i high = _mm_loadu_si128(at + 1);
        low = _mm_or_si128(_mm_slli_epi16(low, 8), _mm_srli_epi16(low, 8));
        high = _mm_or_si128(_mm_slli_epi16(high, 8), _mm_srli_epi16(high, 8));
        low = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0xB1), 0xB1);
        high = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0xB1), 0xB1);
        _mm_storeu_si128(at, low);
        _mm_storeu_si128(at + 1, high);
    }
#endif
    for (; i < count; ++i)
        values[i] = __builtin_bswap32(values[i]);
}

void read_u32_array(stream_reader_atom& box, uint32_t* out, size_t count)
{
    box.read_exact(out, count * 4);
    swap_u32_in_place(out, count);
}

bool category_wanted(uint32_t type, unsigned flags)
{
    switch (type) {
    case track_mp4a: case track_alac: case track_amr: case track_sawp:
        return flags & open_audio_tracks;
    case track_mp4v: case track_avc1:
        return flags & open_video_tracks;
    default:
        return false;
    }
}

} // namespace

void mp4_structure_reader::scan(file_reader& reader, bool seekable)
{
    const uint64_t size = reader.get_size();
    uint64_t consumed = 0;
    for (;;) {
        uint64_t type = 0, payload = 0;
        uint32_t header = 0;
        const uint64_t left = size > consumed ? size - consumed : 0;
        if (!read_box_header(reader, left, type, payload, header))
            break;
        const uint64_t box_start = consumed;
        consumed += header + payload;
        m_file.m_scanned_size += header + payload;
        if (type == fourcc("mdat") && !seekable) {
            if (m_file.m_moov_parsed)
                break;
            throw std::runtime_error("attempting to stream a non-optimized file");
        }
        stream_reader_atom box(reader, payload);
        if (type == fourcc("moov")) {
            if (m_file.m_moov_parsed)
                throw std::runtime_error("duplicate moov box");
            m_file.m_moov_parsed = true;
            m_file.m_moov_position = box_start;
            m_file.m_moov_size = header + payload;
            parse_children_with(box, payload, [this](stream_reader_atom& child, uint64_t t, uint64_t s) { moov_child(child, t, s); });
        } else if (type == uuid_code(0xBE7ACFCB)) {
            read_xmp(box);
        } else if (type == fourcc("ftyp") && payload >= 4) {
            uint8_t brand[4];
            box.read_exact(brand, 4);
            if (std::memcmp(brand, "MSNV", 4) == 0)
                m_file.m_sony_brand = true;
            if (brand[0] == '3' && brand[1] == 'g' && (brand[2] == '2' || brand[2] == 'p'))
                m_file.m_3gpp_brand = true;
        }
        box.skip_object(box.remaining());
    }
    if (!m_file.m_moov_parsed)
        throw std::runtime_error("moov box not found");
}

void mp4_structure_reader::read_xmp(stream_reader_atom& box)
{
    try {
        for (int i = 0; i < 3; ++i)
            read_u32(box);
        array_t<uint8_t> packet;
        // The packet is read as far as it goes; a fault keeps what arrived.
        uint8_t block[4096];
        while (box.remaining()) {
            const size_t got = box.read(block, size_t(std::min<uint64_t>(sizeof block, box.remaining())));
            packet.insert(packet.end(), block, block + got);
            m_file.m_xmp = packet;
            if (!got)
                break;
        }
    } catch (const std::exception&) {
    }
}

void mp4_structure_reader::moov_child(stream_reader_atom& box, uint64_t type, uint64_t size)
{
    if (type == fourcc("mvhd")) {
        const uint32_t version = read_u32(box) >> 24;
        if (version == 0) {
            read_u32(box);
            read_u32(box);
            m_file.m_movie_timescale = read_u32(box);
            m_file.m_movie_duration = read_u32(box);
        } else if (version == 1) {
            read_u64(box);
            read_u64(box);
            m_file.m_movie_timescale = read_u32(box);
            m_file.m_movie_duration = read_u64(box);
        } else {
            throw std::runtime_error("unknown mvhd version");
        }
    } else if (type == fourcc("trak")) {
        m_file.m_tracks.push_back(std::make_shared<mp4track>());
        mp4track& track = *m_file.m_tracks.back();
        parse_children_with(box, size, [this, &track](stream_reader_atom& child, uint64_t t, uint64_t s) { trak_child(track, child, t, s); });
    } else if (type == fourcc("udta")) {
        parse_children_with(box, size, [this](stream_reader_atom& child, uint64_t t, uint64_t s) { udta_child(child, t, s); });
    } else if (type == uuid_code(fourcc("USMT"))) {
        read_sony(box, size);
    }
}

void mp4_structure_reader::trak_child(mp4track& track, stream_reader_atom& box, uint64_t type, uint64_t size)
{
    if (type == fourcc("tkhd")) {
        const uint32_t version = read_u32(box) >> 24;
        if (version == 0) {
            read_u32(box);
            read_u32(box);
        } else if (version == 1) {
            read_u64(box);
            read_u64(box);
        } else {
            throw std::runtime_error("unknown mvhd version");
        }
        track.track_id = read_u32(box);
    } else if (type == fourcc("tref")) {
        bool seen = false;
        parse_children_with(box, size, [&](stream_reader_atom& child, uint64_t t, uint64_t) {
            if (t == fourcc("dpnd") && !seen && child.remaining() >= 4) {
                track.dependency_id = read_u32(child);
                seen = true;
            }
        });
    } else if (type == fourcc("mdia")) {
        parse_children_with(box, size, [&](stream_reader_atom& child, uint64_t t, uint64_t s) {
            if (t == fourcc("mdhd")) {
                if (read_u32(child) == 0x01000000) {
                    read_u64(child);
                    read_u64(child);
                    track.timescale = read_u32(child);
                    track.duration = read_u64(child);
                } else {
                    read_u32(child);
                    read_u32(child);
                    track.timescale = read_u32(child);
                    const uint32_t duration = read_u32(child);
                    track.duration = duration == 0xFFFFFFFFu ? ~uint64_t(0) : duration;
                }
            } else if (t == fourcc("minf")) {
                parse_children_with(child, s, [&](stream_reader_atom& grandchild, uint64_t gt, uint64_t gs) {
                    if (gt == fourcc("stbl"))
                        parse_children_with(grandchild, gs, [&](stream_reader_atom& table, uint64_t tt, uint64_t ts) {
                            stbl_child(track, table, tt, ts);
                        });
                });
            }
        });
    }
}

void mp4_structure_reader::stbl_child(mp4track& track, stream_reader_atom& box, uint64_t type, uint64_t size)
{
    if (track.type != track_none && !category_wanted(track.type, m_file.m_flags))
        return;
    const bool tables = m_file.m_flags & open_sample_tables;
    if (type == fourcc("stsd")) {
        read_stsd(track, box, size);
    } else if (type == fourcc("stts")) {
        if (track.has_stts)
            throw std::runtime_error("duplicate stts data");
        track.has_stts = true;
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 8);
        table_t<uint32_t> raw(size_t(count) * 2);
        read_u32_array(box, raw.data(), raw.size());
        track.stts.resize(count);
        uint32_t total = 0;
        for (uint32_t i = 0; i < count; ++i) {
            track.stts[i] = {raw[2 * i], raw[2 * i + 1]};
            total += raw[2 * i];
        }
        track.sample_count = total;
    } else if (type == fourcc("stsz")) {
        read_u32(box);
        track.constant_size = read_u32(box);
        const uint32_t count = read_u32(box);
        if (track.constant_size == 0) {
            check_table(box, count, 4);
            track.sizes.resize(count);
            read_u32_array(box, track.sizes.data(), count);
        }
    } else if (type == fourcc("ctts") && (tables || !track.is_video())) {
        if (track.has_ctts)
            throw std::runtime_error("duplicate ctts data");
        track.has_ctts = true;
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 8);
        table_t<uint32_t> raw(size_t(count) * 2);
        read_u32_array(box, raw.data(), raw.size());
        track.ctts.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            track.ctts[i] = {raw[2 * i], raw[2 * i + 1]};
    } else if (type == fourcc("stss") && tables) {
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 4);
        track.sync_samples.resize(count);
        read_u32_array(box, track.sync_samples.data(), count);
        uint32_t previous = 0;
        for (auto& entry : track.sync_samples) {
            if (entry <= previous)
                throw std::runtime_error("invalid stss data");
            previous = entry;
            entry -= 1;
        }
    } else if (type == fourcc("stsc") && tables) {
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 12);
        table_t<uint32_t> raw(size_t(count) * 3);
        read_u32_array(box, raw.data(), raw.size());
        track.stsc.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            track.stsc[i] = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]};
    } else if (type == fourcc("stco") && tables) {
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 4);
        track.chunk_offsets.resize(count);
        uint32_t block[256];
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = std::min<uint32_t>(256, count - done);
            read_u32_array(box, block, n);
            std::copy(block, block + n, track.chunk_offsets.begin() + done);
            done += n;
        }
    } else if (type == fourcc("co64") && tables) {
        read_u32(box);
        const uint32_t count = read_u32(box);
        check_table(box, count, 8);
        table_t<uint32_t> raw(size_t(count) * 2);
        read_u32_array(box, raw.data(), raw.size());
        track.chunk_offsets.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            track.chunk_offsets[i] = (uint64_t(raw[2 * i]) << 32) | raw[2 * i + 1];
    }
}

void mp4_structure_reader::read_stsd(mp4track& track, stream_reader_atom& box, uint64_t size)
{
    if (size < 4)
        throw std::runtime_error("invalid stsd atom");
    read_u32(box);
    read_u32(box);
    track.type = track_unknown;
    uint64_t left = size >= 8 ? size - 8 : 0;
    while (left > 0) {
        uint64_t type = 0, payload = 0;
        uint32_t header = 0;
        read_child_header(box, left, type, payload, header);
        stream_reader_atom entry(box, payload);
        if (type == fourcc("mp4a") || type == fourcc("m4ae"))
            track.type = track_mp4a;
        else if (type == fourcc("alac"))
            track.type = track_alac;
        else if (type == fourcc("mp4v"))
            track.type = track_mp4v;
        else if (type == fourcc("avc1"))
            track.type = track_avc1;
        else if (type == fourcc("samr") || type == fourcc("damr"))
            track.type = track_amr;
        else if (type == fourcc("sawp"))
            track.type = track_sawp;
        else
            track.type = track_unknown;
        if (category_wanted(track.type, m_file.m_flags)) {
            switch (track.type) {
            case track_mp4a: case track_alac:
                read_audio_entry(track, entry, type);
                break;
            case track_mp4v: case track_avc1:
                read_video_entry(track, entry, type);
                break;
            case track_amr:
                read_amr_entry(track, entry);
                break;
            case track_sawp:
                track.sample_rate = 16000;
                track.channels = 1;
                break;
            }
        }
        entry.skip_object(entry.remaining());
        left -= header + payload;
    }
}

void mp4_structure_reader::read_audio_entry(mp4track& track, stream_reader_atom& entry, uint64_t type)
{
    entry.skip_object(6);
    read_u16(entry);
    entry.skip_object(8);
    track.channels = read_u16(entry);
    track.bits_per_sample = read_u16(entry);
    read_u16(entry);
    read_u16(entry);
    track.sample_rate = read_u32(entry) >> 16;
    uint64_t child_type = 0, payload = 0;
    uint32_t header = 0;
    if (!read_box_header(entry, unbounded, child_type, payload, header))
        return;
    if (child_type == fourcc("alac")) {
        if (type != fourcc("alac"))
            throw std::runtime_error("alac atom not expected here");
        if (payload > 0xFFFFFFFFu)
            throw std::runtime_error("ALAC decoder setup too big");
        // The child was read unbounded: its size must still fit the entry.
        if (payload > entry.remaining())
            throw std::runtime_error("attempting to read past end of atom");
        stream_reader_atom config(entry, payload);
        check_table(config, payload, 1);
        track.decoder_config.resize(size_t(payload));
        config.read_exact(track.decoder_config.data(), size_t(payload));
    } else if (child_type == fourcc("esds")) {
        if (type != fourcc("mp4a") && type != fourcc("m4ae"))
            throw std::runtime_error("esds atom not expected here");
        stream_reader_atom esds(entry, payload);
        read_esds(track, esds);
    }
}

void mp4_structure_reader::read_video_entry(mp4track& track, stream_reader_atom& entry, uint64_t type)
{
    entry.skip_object(24);
    track.width = read_u16(entry);
    track.height = read_u16(entry);
    entry.skip_object(14);
    char name[32];
    entry.read_object(name, 32);
    track.compressor_name.assign(name, 32);
    entry.skip_object(4);
    uint64_t child_type = 0, payload = 0;
    uint32_t header = 0;
    if (!read_box_header(entry, unbounded, child_type, payload, header))
        return;
    if (payload > entry.remaining())
        throw std::runtime_error("attempting to read past end of atom");
    stream_reader_atom child(entry, payload);
    if (child_type == fourcc("avcC")) {
        if (type != fourcc("avc1"))
            throw std::runtime_error("avcC not expected here");
        child.skip_object(5);
        membuffer config;
        const uint32_t sps = read_u8(child) & 0x1F;
        for (int list = 0; list < 2; ++list) {
            const uint32_t count = list == 0 ? sps : read_u8(child);
            for (uint32_t i = 0; i < count; ++i) {
                const uint16_t length = read_u16(child);
                array_t<uint8_t> set(length);
                child.read_exact(set.data(), length);
                write_u16(config, length);
                config.write(set.data(), length);
            }
        }
        track.decoder_config = config.bytes();
    } else if (child_type == fourcc("esds")) {
        if (type != fourcc("mp4v"))
            throw std::runtime_error("esds not expected here");
        read_esds(track, child);
    }
}

void mp4_structure_reader::read_amr_entry(mp4track& track, stream_reader_atom& entry)
{
    entry.skip_object(6);
    read_u16(entry);
    entry.skip_object(16);
    if ((read_u32(entry) >> 16) == 0)
        throw exception_invalid_timescale();
    entry.skip_object(2);
    uint64_t child_type = 0, payload = 0;
    uint32_t header = 0;
    if (!read_box_header(entry, unbounded, child_type, payload, header) || child_type != fourcc("damr"))
        throw std::runtime_error("expected damr header");
    stream_reader_atom damr(entry, payload);
    damr.skip_object(9);
    track.sample_rate = 8000;
    track.channels = 1;
}

void mp4_structure_reader::read_esds(mp4track& track, stream_reader_atom& esds)
{
    read_u32(esds);
    if (read_u8(esds) == 3) {
        if (read_descriptor_length(esds) < 20)
            throw std::runtime_error("invalid esds atom (1)");
        read_u16(esds);
        const uint8_t flags = read_u8(esds);
        track.stream_priority = flags & 0x1F;
        // The optional fields the flags announce come before the decoder
        // configuration (ISO/IEC 14496-1): dependsOn_ES_ID, the URL, OCR_ES_Id.
        if (flags & 0x80)
            read_u16(esds);
        if (flags & 0x40)
            esds.skip_object(read_u8(esds));
        if (flags & 0x20)
            read_u16(esds);
    } else {
        esds.skip_object(2);
        track.stream_priority = 0;
    }
    if (read_u8(esds) != 4)
        throw std::runtime_error("invalid esds atom (2)");
    if (read_descriptor_length(esds) < 13)
        throw std::runtime_error("invalid esds atom (3)");
    track.object_type = read_u8(esds);
    esds.skip_object(4);
    track.max_bitrate = read_u32(esds);
    track.avg_bitrate = read_u32(esds);
    if (esds.remaining() == 0 || read_u8(esds) != 5)
        return;
    const uint32_t length = read_descriptor_length(esds);
    if (length > esds.remaining())
        throw exception_truncation();
    track.decoder_config.resize(length);
    esds.read_exact(track.decoder_config.data(), length);
}

} // namespace lib4pm
