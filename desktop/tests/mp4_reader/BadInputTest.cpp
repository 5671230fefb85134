// Damaged files through open and decode: every prefix of three small files
// and every single-byte change of their box headers ends in one of the
// reader's or the decoder interface's own failures, and nothing read from the
// file allocates beyond the bytes it has.
#include "Mp4TestSupport.h"
#include "audio_decoder.h"
#include "lib4pm_tag_writers.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdlib>
#include <new>
#include <set>

using namespace mp4test;
using namespace lib4pm;

namespace {

// The largest single allocation allowed while a guard is active (0: no guard).
thread_local size_t t_allocation_limit = 0;
thread_local size_t t_largest_allocation = 0;

struct allocation_guard {
    explicit allocation_guard(size_t limit)
    {
        t_allocation_limit = limit;
        t_largest_allocation = 0;
    }
    ~allocation_guard() { t_allocation_limit = 0; }
};

void* allocate(size_t size)
{
    if (t_allocation_limit && size > t_largest_allocation)
        t_largest_allocation = size;
    if (t_allocation_limit && size > t_allocation_limit)
        throw std::bad_alloc(); // reported below as an unlisted failure
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

const std::set<std::string> listed_failures = {
    "invalid box/atom header", "atom size bigger than expected", "attempting to read past end of atom",
    "attempting to skip past end of atom", "moov box not found", "duplicate moov box", "unknown mvhd version",
    "invalid stsd atom", "invalid esds atom (1)", "invalid esds atom (2)", "invalid esds atom (3)",
    "esds atom not expected here", "esds not expected here", "alac atom not expected here",
    "ALAC decoder setup too big", "avcC not expected here", "expected damr header", "duplicate stts data",
    "duplicate ctts data", "invalid stss data", "invalid chapter count", "invalid index map",
    "Incomplete Data", "array access out of range", "invalid time scale value",
};

struct fixture {
    const char* name;
    bytes data;
};

std::vector<fixture> fixtures()
{
    const bytes aac = trak(1, 44100, 441000, cat({stsd({audio_entry("mp4a", 2, 44100, esds({0x12, 0x10}))}),
                                                  stts({{3, 1024}}), stsz(0, {4, 5, 6}), stsc({1, 3, 1}), table("stco", {8}),
                                                  fullbox("ctts", 0, u32s({1, 3, 2112})), table("stss", {1, 3})}));
    const bytes video = trak(2, 1000, 2000, cat({stsd({video_entry("avc1", 64, 48, box("avcC", bytes{1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0, 1, 0x67, 1, 0, 1, 0x68}))}),
                                                 stts({{2, 1000}}), stsz(9, {}), fullbox("co64", 0, u32s({1, 0, 8}))}));
    membuffer apple;
    t_metadata map;
    map.set("title", "T");
    map.set("track", "1");
    map.set("mood", "calm");
    write_apple_meta(apple, map, {{"front cover", 0, "image/png", {1, 2, 3}}});
    membuffer xv;
    write_xv_tags(xv, map, {{"booklet", 0, "", {4}}}, {});
    bytes chpl = {1, 0, 0, 0, 0};
    put32(chpl, 2);
    put64(chpl, 0);
    chpl.insert(chpl.end(), {1, 'a'});
    put64(chpl, 10000000);
    chpl.insert(chpl.end(), {1, 'b'});
    const bytes udta = box("udta", {box("meta", apple.bytes()), box("chpl", chpl), box("tags", xv.bytes()),
                                    box("titl", cat({u32s({0}), bytes{0x15, 0xC7, 'x', 0}})),
                                    box("indx", cat({u32s({2, 0, 1, 1, 0, 0}), u32s({0, 2, 0})}))});
    return {
        {"aac with tags", movie(cat({aac, udta}))},
        {"video and aac, media first", cat({ftyp("isom"), box("mdat", bytes(24, 7)), box("moov", cat({mvhd(1000, 2000), video, aac}))})},
        {"64-bit boxes", cat({ftyp(), box64("moov", cat({mvhd(600, 600), box64("trak", cat({tkhd(3), box("mdia", {mdhd(8000, 160),
                                  box("minf", {box("stbl", {stsd({box("alac", cat({bytes(28, 0), fullbox("alac", 0, bytes(24, 2))}))}),
                                                            stts({{1, 4096}}), stsz(0, {3})})})})}))}))})},
    };
}

// What the decoder interface adds to the reader's texts.
const std::set<std::string> listed_decode_failures = {
    "MP4 error", "no audio track found", "received sample rate different than expected", "seek out of range",
    "Bug check", "MPEG decoder initialization error", "MPEG decode error", "Unsupported MPEG audio format",
    "seek error", "read error",
};

// The file through the decoder interface: open, the first chapter, every
// block; only listed texts, no allocation beyond the file's bytes.
void expect_only_listed_decode_failures(const std::string& what, const bytes& data, const std::string& path)
{
    // Damaged units make libavcodec complain at every block.
    static const bool quiet = (av_log_set_level(AV_LOG_FATAL), true);
    (void)quiet;
    // A new file each time: a truncated one is flushed to the disk on close.
    std::remove(path.c_str());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!data.empty())
            std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    char error[decoder_error_size] = {};
    mp4_decoder_handle handle = nullptr;
    std::string failure;
    {
        // The largest block the decoder keeps is 8 × 2048 floats.
        allocation_guard guard(2 * data.size() + 65536);
        uint32_t result = mp4_decoder_open(&handle, path.c_str(), error);
        if (result == decoder_ok)
            result = mp4_decoder_select_chapter(handle, 0, error);
        decoded_block block;
        for (int blocks = 0; result == decoder_ok && blocks < 64; ++blocks)
            result = mp4_decoder_decode(handle, &block, error);
        if (result == decoder_failed)
            failure = error;
        mp4_decoder_close(handle);
    }
    if (!failure.empty() && !listed_failures.count(failure) && !listed_decode_failures.count(failure))
        ADD_FAILURE() << what << " decode: " << failure;
}

// Every fixture opens as it is; each variant either opens or fails with a
// listed text, allocating no more than the file's own bytes allow.
void expect_only_listed_failures(const std::string& what, const bytes& data, const std::string& path)
{
    bool opens = false;
    for (unsigned flags : {0x13u, 0x3Bu}) {
        mp4file file;
        memory_reader reader(data);
        std::string error;
        {
            allocation_guard guard(2 * data.size() + 65536);
            try {
                file.open(reader, true, flags);
            } catch (const std::bad_alloc&) {
                error = "allocation of " + std::to_string(t_largest_allocation) + " bytes";
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (!error.empty() && !listed_failures.count(error))
            ADD_FAILURE() << what << " flags " << flags << ": " << error;
        opens = opens || (error.empty() && flags == 0x13u);
        // Whatever opened answers its queries without faults beyond the listed ones.
        for (uint32_t t = 0; t < file.get_track_count(); ++t) {
            try {
                t_sample_iterator it;
                file.iterator_init(it, t);
                const uint32_t count = std::min<uint32_t>(file.get_track_info(t).sample_count, 64);
                for (uint32_t s = 0; s < count; ++s) {
                    t_sample_info info;
                    file.iterator_get(it, info);
                    if (!file.iterator_next(it))
                        break;
                }
            } catch (const exception_out_of_range&) {
            } catch (const std::runtime_error&) {
            }
        }
    }
    // The decoder opens with the first set of flags: what fails there fails
    // the same way through it.
    if (opens)
        expect_only_listed_decode_failures(what, data, path);
}

// The offsets of every box header in a file: walks containers it knows.
void header_offsets(const bytes& data, size_t begin, size_t end, std::vector<size_t>& out)
{
    static const std::set<std::string> containers = {"moov", "trak", "mdia", "minf", "stbl", "udta", "ilst", "tags", "tseg", "edts", "tref"};
    size_t at = begin;
    while (at + 8 <= end) {
        uint64_t size = (uint64_t(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
        size_t header = 8;
        if (size == 1 && at + 16 <= end) {
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | data[at + 8 + i];
            header = 16;
        }
        if (size < header || at + size > end)
            return;
        out.push_back(at);
        const std::string type(data.begin() + long(at) + 4, data.begin() + long(at) + 8);
        if (containers.count(type))
            header_offsets(data, at + header, at + size, out);
        else if (type == "meta")
            header_offsets(data, at + header + 4, at + size, out);
        at += size_t(size);
    }
}

} // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
// The decoder cores are made with the non-throwing form.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

TEST(BadInput, fixturesOpen)
{
    for (const auto& f : fixtures()) {
        mp4file file;
        EXPECT_EQ(open_error(file, f.data, 0x3B), "") << f.name;
        EXPECT_GE(file.get_track_count(), 1u) << f.name;
    }
}

TEST(BadInput, everyPrefix)
{
    scratch_dir dir;
    for (const auto& f : fixtures())
        for (size_t length = 0; length < f.data.size(); ++length)
            expect_only_listed_failures(std::string(f.name) + " prefix " + std::to_string(length),
                                        bytes(f.data.begin(), f.data.begin() + long(length)), dir.file("variant.m4a"));
}

TEST(BadInput, everyHeaderByteChanged)
{
    const uint8_t replacements[] = {0x00, 0x01, 0x07, 0x10, 0x1F, 0x7F, 0x80, 0xFE, 0xFF};
    scratch_dir dir;
    for (const auto& f : fixtures()) {
        std::vector<size_t> headers;
        header_offsets(f.data, 0, f.data.size(), headers);
        ASSERT_GT(headers.size(), 10u) << f.name;
        for (size_t at : headers) {
            const size_t header_end = std::min(f.data.size(), at + 16);
            for (size_t i = at; i < header_end; ++i) {
                for (uint8_t value : replacements) {
                    if (f.data[i] == value)
                        continue;
                    bytes changed = f.data;
                    changed[i] = value;
                    expect_only_listed_failures(std::string(f.name) + " byte " + std::to_string(i) + " = " + std::to_string(value),
                                                changed, dir.file("variant.m4a"));
                }
            }
        }
    }
}
