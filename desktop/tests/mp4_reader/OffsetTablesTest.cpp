// The check of the tables TagLib's MP4 writer rewrites, against that writer
// itself: every file the check lets through, TagLib saves with a longer tag
// and the file grows by the tag alone; every file it refuses for a table
// the writer can see, the writer would have written on past the table.
#include "Mp4TestSupport.h"
#include "mp4_offset_tables.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace mp4test;
using namespace lib4pm;

namespace {

// A chunk offset table whose count is told apart from its entries.
bytes offsets(std::string_view type, uint32_t count, std::initializer_list<uint32_t> entries)
{
    return fullbox(type, 0, cat({u32s({count}), u32s(entries)}));
}

bytes song_track(const bytes& table)
{
    return trak(1, 44100, 441000, cat({stsd({}), stsz(0, {10, 10, 10}), stsc({1, 3, 1}), table}));
}

// A 64-bit header: the writer reads the count where the low half of the
// size is, so a box of some thousand bytes claims as many entries.
bytes offsets64(uint32_t entries)
{
    bytes payload = u32s({0, entries});
    for (uint32_t i = 0; i < entries; ++i)
        put32(payload, 100 + i);
    return box64("stco", payload);
}

// The box with its size field claiming more than it holds.
bytes claiming(bytes box, uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        box[size_t(i)] = uint8_t(size >> (24 - 8 * i));
    return box;
}

bytes nested(int depth, const bytes& inner)
{
    bytes out = inner;
    for (int i = 0; i < depth; ++i)
        out = box("udta", out);
    return out;
}

std::string check_error(const bytes& data)
{
    memory_reader reader(data);
    try {
        check_offset_tables(reader);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// How many bytes TagLib's writer adds to the file with a 2,000-character
// title; -1 when it does not save.
long long growth_of_taglib_save(const scratch_dir& dir, const bytes& data)
{
    const std::string path = dir.file("song.m4a");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    {
        TagLib::MP4::File file(path.c_str(), false);
        if (!file.isValid() || !file.tag())
            return -1;
        file.tag()->setTitle(TagLib::String(std::string(2000, 't')));
        if (!file.save())
            return -1;
    }
    return static_cast<long long>(std::filesystem::file_size(path)) - static_cast<long long>(data.size());
}

enum class writer { fits, overruns, refused_anyway };

} // namespace

TEST(OffsetTables, whatTheCheckLetsThroughTheWriterRewritesWithinItsBoxes)
{
    const bytes fragment_head = box("mfhd", u32s({0, 1}));
    struct row {
        const char* name;
        bytes data;
        const char* error; // what the refusal says, "" when the file passes
        writer taglib;
    } rows[] = {
        {"a song's table", movie(song_track(offsets("stco", 3, {100, 200, 300}))), "", writer::fits},
        {"an empty table", movie(song_track(offsets("stco", 0, {}))), "", writer::fits},
        {"a table of 64-bit offsets", movie(song_track(offsets("co64", 2, {0, 100, 0, 200}))), "", writer::fits},
        {"stco claiming more than it holds", movie(song_track(offsets("stco", 100000, {100, 200, 300}))),
         "\"stco\" box at byte 368 claims 100000 entries; it holds 3", writer::overruns},
        {"co64 claiming more than it holds", movie(song_track(offsets("co64", 50000, {0, 100, 0, 200}))),
         "\"co64\" box at byte 368 claims 50000 entries; it holds 2", writer::overruns},
        {"the report's count", movie(song_track(offsets("stco", 1800000000, {100}))),
         "claims 1800000000 entries; it holds 1", writer::refused_anyway},
        {"a count read from a 64-bit header's size", movie(song_track(offsets64(3000))),
         "claims 12024 entries; it holds 3002", writer::overruns},
        {"a table too short for its count", movie(song_track(box("stco", u32s({0})))),
         "has no room for its entry count", writer::refused_anyway},
        {"a table in a full meta box",
         movie(box("udta", {box("meta", cat({u32s({0}), fullbox("hdlr", 0, bytes(20, 0)),
                                             offsets("stco", 100000, {1})}))})),
         "claims 100000 entries", writer::overruns},
        {"a table in a plain meta box",
         movie(box("udta", {box("meta", cat({fullbox("hdlr", 0, bytes(20, 0)), offsets("stco", 100000, {1})}))})),
         "claims 100000 entries", writer::overruns},
        {"a table among the sample descriptions",
         movie(trak(1, 44100, 441000, fullbox("stsd", 0, cat({u32s({1}), offsets("stco", 100000, {1})})))),
         "claims 100000 entries", writer::overruns},
        {"a table inside a box the writer passes over", movie(box("free", offsets("stco", 100000, {1}))), "",
         writer::fits},
        // Found by the song stream's fuzz target: TagLib 1.13 walks into a box
        // that runs past the end of the file (here the track, and the media
        // data it takes for its last child).
        {"a table in a track that runs past the end of the file",
         movie(claiming(song_track(offsets("stco", 100000, {1})), 1 << 20), claiming(box("mdat", bytes(16, 0)), 1 << 21)),
         "claims 100000 entries", writer::overruns},
        {"a table behind a box of unprintable type",
         movie(cat({box("\x01\x02\x03\x04", bytes(8, 0)), song_track(offsets("stco", 100000, {1}))})),
         "claims 100000 entries", writer::overruns},
        // Found by the fuzz target too: the writer leaves a table that starts
        // where it puts the new tag, and reads its count from the tag's own
        // bytes ("meta", 1.8 billion, when the tag goes first into "moov").
        {"a table first in the movie box",
         cat({ftyp(), box("moov", {offsets("co64", 0, {}), mvhd(1000, 10000), song_track(offsets("stco", 1, {1}))}),
              box("mdat", bytes(16, 0))}),
         "\"co64\" box at byte 28 lies where a new tag goes in", writer::refused_anyway},
        {"a table first in the user data box",
         movie(cat({song_track(offsets("stco", 1, {1})), box("udta", {offsets("stco", 0, {})})})),
         "lies where a new tag goes in", writer::refused_anyway},
        {"a table inside the tag",
         movie(cat({song_track(offsets("stco", 1, {1})),
                    box("udta", {box("meta", cat({u32s({0}), fullbox("hdlr", 0, bytes(20, 0)),
                                                  box("ilst", {box("\xA9nam", bytes(8, 0)), offsets("stco", 1, {1})})}))})})),
         "lies inside the tag a new one replaces", writer::refused_anyway},
        {"padding beside the tag that runs past the end of the file",
         movie(cat({song_track(offsets("stco", 1, {1})),
                    box("udta", {box("meta", cat({u32s({0}), fullbox("hdlr", 0, bytes(20, 0)),
                                                  box("ilst", {box("\xA9nam", bytes(8, 0))}),
                                                  claiming(box("free", bytes(8, 0)), 1 << 24)}))})}),
               bytes()),
         "\"free\" box at byte", writer::overruns},
        {"a table behind a box the writer gives up on",
         movie(cat({u32s({4}), text("junk"), offsets("stco", 100000, {1})})), "", writer::fits},
        {"boxes nested deeper than any song's", movie(nested(40, offsets("stco", 1, {1}))), "lies deeper",
         writer::refused_anyway},
        {"a fragment with its base offset",
         cat({movie(song_track(offsets("stco", 1, {100}))),
              box("moof", {fragment_head, box("traf", {fullbox("tfhd", 1, cat({u32s({1}), u32s({0, 100})}))})})}),
         "", writer::fits},
        {"a fragment without a base offset",
         cat({movie(song_track(offsets("stco", 1, {100}))),
              box("moof", {fragment_head, box("traf", {fullbox("tfhd", 0, u32s({1}))})})}),
         "", writer::fits},
        {"a fragment claiming a base offset it has no room for",
         cat({movie(song_track(offsets("stco", 1, {100}))),
              box("moof", {fragment_head, box("traf", {fullbox("tfhd", 1, u32s({1}))})})}),
         "\"tfhd\" box at byte", writer::refused_anyway},
    };
    scratch_dir dir;
    ASSERT_FALSE(dir.path().empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string error = check_error(r.data);
        if (*r.error) {
            EXPECT_NE(error.find(r.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        // The 2,000-byte title and its boxes, padding and the udta box the
        // writer adds: some 3 KiB, far from a table of 100,000 entries.
        if (r.taglib == writer::fits) {
            EXPECT_LT(growth_of_taglib_save(dir, r.data), 6 * 1024);
        } else if (r.taglib == writer::overruns) {
            EXPECT_GT(growth_of_taglib_save(dir, r.data), 16 * 1024);
        }
    }
}

// TagLib 1.13 walks on into a box the end of the file cuts: a table cut
// there would be written out to its count, past the end.
TEST(OffsetTables, aFileCutInsideATableIsRefusedAndEveryOtherCutPasses)
{
    const bytes whole = movie(song_track(offsets("stco", 3, {100, 200, 300})));
    const size_t table = 368; // its header, count and three entries: 28 bytes
    ASSERT_EQ(std::string(whole.begin() + table + 4, whole.begin() + table + 8), "stco");
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool insideTable = cut >= table + 8 && cut < table + 28;
        EXPECT_EQ(check_error(bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut))).empty(), !insideTable);
    }
}
