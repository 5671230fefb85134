// The tag readers and the metadata assembly on hand-assembled "udta" boxes.
#include "Mp4TestSupport.h"

#include <gtest/gtest.h>

using namespace mp4test;
using namespace lib4pm;

namespace {

bytes data_box(uint32_t type, const bytes& value) { return box("data", cat({u32s({type, 0}), value})); }
bytes item(std::string_view code, const bytes& value, uint32_t type = 1) { return box(code, {data_box(type, value)}); }
bytes freeform(std::string_view name, std::string_view value)
{
    return box("----", {box("mean", cat({u32s({0}), text("com.apple.iTunes")})), box("name", cat({u32s({0}), text(name)})),
                        data_box(1, text(value))});
}
bytes itunes(std::initializer_list<bytes> items)
{
    return box("udta", {fullbox("meta", 0, cat({box("hdlr", bytes(25, 0)), box("ilst", cat(items))}))});
}
bytes aac_trak(uint32_t composition_offset = 0)
{
    return trak(1, 44100, 441000, cat({stsd({audio_entry("mp4a", 2, 44100, esds({0x12, 0x10}))}), stts({{430, 1024}}),
                                      stsz(10, {}), fullbox("ctts", 0, u32s({1, 1, composition_offset}))}));
}


bytes packed(const char* language) { bytes b; put16(b, uint32_t(((language[0] - 0x60) << 10) | ((language[1] - 0x60) << 5) | (language[2] - 0x60))); return b; }

} // namespace

TEST(TagReaders, itunesItems)
{
    const bytes jpeg = {0xFF, 0xD8, 1}, png = {0x89, 'P', 2};
    mp4file file;
    ASSERT_EQ(open_error(file, movie(itunes({
                  item("\xA9nam", text("Song")), item("\xA9" "ART", text("A")), item("\xA9" "ART", text("B")),
                  item("trkn", bytes{0, 0, 0, 3, 0, 0, 0, 0}, 0), item("disk", bytes{0, 0, 0, 1, 0, 2}, 0),
                  item("gnre", bytes{0, 18}, 0), item("tmpo", bytes{0, 120}, 21), item("cpil", bytes{1}, 21),
                  item("tvsn", bytes{0, 0, 0, 4}, 21), freeform("replaygain_track_gain", "-1 dB"),
                  freeform("replaygain_track_gain", "-2 dB"), freeform("mood", "calm"), freeform("date", "1999"),
                  box("covr", {data_box(13, jpeg), data_box(14, png)}), box("free", bytes(4, 0)),
              })),
                         0x1B),
              "");
    const t_metadata& tags = file.apple_tag().metadata;
    struct row {
        const char* field;
        const char* expected;
    } rows[] = {
        {"title", "Song"}, {"artist", "A|B"}, {"track", "3"}, {"totaltracks", "<none>"}, {"disc", "1"},
        {"totaldiscs", "2"}, {"genre", "Rock"}, {"tempo", "00120 BPM"}, {"itunescompilation", "1"}, {"season", "4"},
        {"replaygain_track_gain", "-2 dB"}, {"mood", "calm"}, {"year", "1999"}, {"TITLE", "Song"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(values(tags, r.field), r.expected) << r.field;
    EXPECT_FALSE(tags.query("replaygain_track_gain")->visible);
    ASSERT_EQ(file.get_covers().size(), 2u);
    EXPECT_EQ(file.get_covers()[0].mime, "image/jpeg");
    EXPECT_EQ(file.get_covers()[1].mime, "image/png");
    EXPECT_EQ(file.get_covers()[1].index, 1u);
    EXPECT_EQ(file.get_covers()[1].data, png);

    // Genre numbers outside the list store nothing; a broken child discards the source.
    for (uint8_t genre : {0, 149}) {
        mp4file g;
        ASSERT_EQ(open_error(g, movie(itunes({item("gnre", bytes{0, genre}, 0)}))), "");
        EXPECT_EQ(values(g.get_metadata(), "genre"), "<none>");
    }
    mp4file broken;
    bytes bad_ilst = itunes({item("\xA9nam", text("Song")), u32s({200}), text("\xA9" "ART")});
    ASSERT_EQ(open_error(broken, movie(bad_ilst)), "");
    EXPECT_FALSE(broken.apple_tag().parsed);
    EXPECT_TRUE(broken.get_metadata().empty());
}

TEST(TagReaders, thirdGenerationItems)
{
    bytes utf16_title = cat({u32s({0}), packed("eng"), bytes{0xFE, 0xFF, 0, 'A', 0, 'B', 0, 0}});
    bytes loci = cat({u32s({0}), packed("fra"), text("Home"), bytes{0, 0}, u32s({0x00018000, 0xFFFF0000, 0}),
                      text("earth"), bytes{0}, text("note"), bytes{0}});
    mp4file file;
    ASSERT_EQ(open_error(file, movie(box("udta", {box("titl", utf16_title), box("loci", loci),
                                                  box("yrrc", cat({u32s({0}), bytes{0x07, 0xD0}})),
                                                  box("perf", cat({u32s({0}), packed("deu"), text("Band"), bytes{0}}))}))),
              "");
    const t_metadata& tags = file.tag_3gpp().metadata;
    EXPECT_EQ(values(tags, "title"), "AB");
    EXPECT_EQ(values(tags, "longitude"), "98304");
    EXPECT_EQ(values(tags, "latitude"), "-65536");
    EXPECT_EQ(values(tags, "location_3gpp"), "Home;0;98304;-65536;0;earth;note");
    EXPECT_EQ(tags.query("location_3gpp")->language, "fra");
    EXPECT_FALSE(tags.query("location_3gpp")->visible);
    EXPECT_EQ(values(tags, "year"), "2000");
    EXPECT_EQ(tags.query("artist")->language, "deu");

    // iTunes wins over 3GPP; alone, 3GPP is heard.
    const bytes gpp_title = box("titl", cat({u32s({0}), packed("eng"), text("B"), bytes{0}}));
    mp4file both, alone, unterminated;
    ASSERT_EQ(open_error(both, movie(cat({itunes({item("\xA9nam", text("A"))}), box("udta", {gpp_title})}))), "");
    ASSERT_EQ(open_error(alone, movie(box("udta", {gpp_title}))), "");
    EXPECT_EQ(values(both.get_metadata(), "title"), "A");
    EXPECT_EQ(values(alone.get_metadata(), "title"), "B");
    ASSERT_EQ(open_error(unterminated, movie(box("udta", {box("titl", cat({u32s({0}), packed("eng"), text("B")}))}))), "");
    EXPECT_FALSE(unterminated.tag_3gpp().parsed);
}

TEST(TagReaders, sonyBox)
{
    auto sony_item = [](uint32_t type, uint16_t language, const std::u16string& value) {
        bytes b;
        put16(b, uint32_t(10 + value.size() * 2));
        put32(b, type);
        put16(b, language);
        put16(b, 1);
        for (char16_t u : value)
            put16(b, u);
        return b;
    };
    auto usmt = [](const bytes& items, uint16_t count) {
        bytes mtdt;
        put16(mtdt, count);
        return box("uuid", cat({text("USMT"), bytes(12, 0), box("MTDT", cat({mtdt, items})), box("MTDF", bytes{1, 2})}));
    };
    bytes season;
    put16(season, 14);
    put32(season, 0xA0A);
    put16(season, 0x15C7);
    put16(season, 0);
    put32(season, 7);
    bytes unknown = cat({bytes{0, 10}, u32s({0x1234}), bytes{9, 9, 9, 9}});
    mp4file file;
    ASSERT_EQ(open_error(file, movie(usmt(cat({sony_item(0x801, 0x15C7, u"A\tB"), sony_item(0x1, 0x8000 | 0x15C7, u"T"),
                                                    season, unknown}),
                                               4))),
              "");
    const t_metadata& tags = file.sony_tag().metadata;
    EXPECT_EQ(values(tags, "cast"), "A|B");
    EXPECT_EQ(values(tags, "title"), "T");
    EXPECT_FALSE(tags.query("title")->visible);
    EXPECT_EQ(values(tags, "season"), "7");
    EXPECT_EQ(tags.query("season")->language, "eng");
    EXPECT_TRUE(file.sony_tag().parsed);
    ASSERT_EQ(file.sony_tag().unknown.size(), 1u);
    EXPECT_EQ(file.sony_tag().unknown[0].bytes, (bytes{9, 9, 9, 9}));
    EXPECT_EQ(file.sony_tag().mtdf, (bytes{1, 2}));

    bytes nine;
    put16(nine, 9);
    put32(nine, 1);
    nine.resize(9, 0);
    mp4file bad;
    ASSERT_EQ(open_error(bad, movie(usmt(cat({sony_item(0x1, 0x15C7, u"T"), nine}), 2))), "");
    EXPECT_TRUE(bad.get_metadata().empty());
}

TEST(TagReaders, legacyChaptersAndAssembly)
{
    auto chpl = [](uint8_t version, uint32_t count) {
        bytes p = {version, 0, 0, 0, 0};
        put32(p, count);
        for (uint32_t i = 0; i < count; ++i) {
            if (version == 1)
                put64(p, uint64_t(i) * 20000000);
            else
                put32(p, i * 20000000);
            put8(p, 2);
            put(p, "c" + std::to_string(i % 10));
        }
        return box("chpl", p);
    };
    struct row {
        const char* name;
        bytes udta_child;
        const char* error;
        uint32_t chapters;
    } rows[] = {
        {"version 1, three", chpl(1, 3), "", 3},
        {"version 0, two", chpl(0, 2), "", 2},
        {"version 2 is ignored", chpl(2, 3), "", 1},
        {"1024 chapters", chpl(1, 1024), "", 1024},
        {"1025 chapters", chpl(1, 1025), "invalid chapter count", 0},
    };
    for (const auto& r : rows) {
        mp4file file;
        EXPECT_EQ(open_error(file, movie(cat({aac_trak(), box("udta", {r.udta_child})}))), r.error) << r.name;
        if (*r.error)
            continue;
        ASSERT_EQ(file.get_chapter_count(), r.chapters) << r.name;
        if (r.chapters == 3) {
            EXPECT_EQ(file.get_chapter_start(2), 40000000u);
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(values(file.get_chapter(i).metadata, "track"), std::to_string(i + 1));
                EXPECT_EQ(values(file.get_chapter(i).metadata, "title"), "c" + std::to_string(i));
            }
            EXPECT_DOUBLE_EQ(file.get_chapter_end_seconds(1), 4.0);
            EXPECT_DOUBLE_EQ(file.get_chapter_end_seconds(7), 10.0);
        }
    }

    // No gapless information: the track's delay and duration.
    mp4file plain;
    ASSERT_EQ(open_error(plain, movie(aac_trak(2112))), "");
    ASSERT_EQ(plain.get_chapter_count(), 1u);
    EXPECT_EQ(plain.get_duration(), 100000000u);
    EXPECT_EQ(plain.get_chapter_start(0), 478912u);
    EXPECT_DOUBLE_EQ(plain.get_chapter_end_seconds(0), 10.0);
    EXPECT_THROW(plain.get_chapter_start(1), exception_out_of_range);

    // A track already carrying "track" keeps it.
    mp4file numbered;
    ASSERT_EQ(open_error(numbered, movie(cat({aac_trak(), itunes({item("trkn", bytes{0, 0, 0, 9, 0, 0, 0, 0}, 0)}),
                                              box("udta", {chpl(1, 2)})}))),
              "");
    EXPECT_EQ(values(numbered.get_chapter(1).metadata, "track"), "9");

    // A gapless value whose length overflows with the delay is not used.
    mp4file overflow;
    ASSERT_EQ(open_error(overflow, movie(cat({aac_trak(2112), itunes({freeform("iTunSMPB", " 0 FFFFFFFFFFFFFFFF 0 FFFFFFFFFFFFFFFF")})}))), "");
    EXPECT_EQ(overflow.get_duration(), 100000000u);
    // A large length needs more than 64 bits on the way: (L + D) × 10^7.
    mp4file large;
    ASSERT_EQ(open_error(large, movie(cat({aac_trak(), itunes({freeform("iTunSMPB", " 0 0 0 0000100000000000")})}))), "");
    EXPECT_EQ(large.get_duration(), uint64_t((unsigned __int128)0x100000000000ull * 10000000 / 44100 + ((unsigned __int128)0x100000000000ull * 10000000 % 44100 >= 22050)));
}

TEST(TagReaders, xvTags)
{
    auto field = [](uint8_t flags, uint8_t reserved, std::string_view name, std::initializer_list<std::string_view> vals) {
        bytes b = {flags, reserved, uint8_t(name.size())};
        put(b, name);
        put16(b, uint32_t(vals.size()));
        for (auto v : vals) {
            put32(b, uint32_t(v.size()));
            put(b, v);
        }
        return b;
    };
    auto meta = [](uint32_t count, const bytes& fields) { return box("meta", cat({u32s({count}), fields})); };
    auto tshd = [](uint32_t index) { return box("tshd", u32s({index})); };
    auto picture = [](uint8_t fill) { return cat({u32s({2}), bytes{fill, fill}}); };
    bytes cvrx = cat({u32s({0, 3})});
    for (std::string_view name : {"booklet", "booklet", "front cover"}) {
        put16(cvrx, uint32_t(name.size()));
        put(cvrx, name);
        put16(cvrx, 0);
        put32(cvrx, 1);
        put8(cvrx, 'x');
    }
    const bytes tags = box("tags", {meta(4, cat({field(0x80, 0, "title", {"T"}), field(0x00, 0, "hidden", {"h"}),
                                                  field(0x02, 0, "skipped", {"s"}), field(1, 1, "reserved", {"r"})})),
                                    box("tseg", {tshd(1), meta(1, field(1, 0, "title", {"Second"}))}),
                                    box("covr", cat({u32s({6, 4}), picture(1), picture(2), picture(3), picture(4)}))});
    mp4file file;
    ASSERT_EQ(open_error(file, movie(cat({aac_trak(), itunes({item("\xA9nam", text("Apple")), item("\xA9" "alb", text("Album"))}),
                                          box("udta", {tags}),
                                          box("udta", {box("chpl", cat({bytes{1, 0, 0, 0, 0}, u32s({2}), u32s({0, 0}), bytes{0},
                                                                          u32s({0, 50000000}), bytes{0}}))})})),
                         0x1B),
              "");
    const t_xvtag& xv = file.xv_tag();
    ASSERT_TRUE(xv.parsed);
    EXPECT_EQ(values(xv.metadata, "title"), "T");
    EXPECT_TRUE(xv.metadata.query("title")->visible);
    EXPECT_FALSE(xv.metadata.query("hidden")->visible);
    EXPECT_EQ(values(xv.metadata, "skipped"), "<none>");
    EXPECT_EQ(values(xv.metadata, "reserved"), "<none>");
    const char* types[] = {"front cover", "back cover", "booklet", "booklet"};
    const uint64_t indexes[] = {0, 0, 0, 1};
    ASSERT_EQ(file.get_covers().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.get_covers()[i].type_name, types[i]);
        EXPECT_EQ(file.get_covers()[i].index, indexes[i]);
    }
    // iTunes first, then XV; a chapter's XV field changes only that chapter.
    ASSERT_EQ(file.get_chapter_count(), 2u);
    EXPECT_EQ(values(file.get_chapter(0).metadata, "title"), "Apple");
    EXPECT_EQ(values(file.get_chapter(1).metadata, "title"), "Second");
    EXPECT_EQ(values(file.get_chapter(1).metadata, "album"), "Album");
    EXPECT_EQ(values(file.get_chapter(1).metadata, "track"), "<none>");

    mp4file named;
    ASSERT_EQ(open_error(named, movie(box("udta", {box("tags", {box("cvrx", cvrx)})})), 0x1B), "");
    ASSERT_EQ(named.get_covers().size(), 3u);
    EXPECT_EQ(named.get_covers()[1].index, 1u);
    EXPECT_EQ(named.get_covers()[2].index, 0u);
    EXPECT_EQ(named.get_covers()[2].mime, "image/jpeg");

    // Faults that discard the XV data but let the file open, and one that ends open.
    struct row {
        const char* name;
        bytes udta;
        bool parsed;
        const char* error;
    } rows[] = {
        {"empty field list", box("udta", {box("tags", {meta(0, {})})}), true, ""},
        {"false null meta", box("udta", {box("tags", {meta(0, u32s({0}))})}), false, ""},
        {"tshd of 1001", box("udta", {box("tags", {box("tseg", {tshd(1001)})})}), false, ""},
        {"tseg without tshd", box("udta", {box("tags", {box("tseg", {meta(0, {})})})}), false, ""},
        {"tshd in tags", box("udta", {box("tags", {tshd(1)})}), false, ""},
        {"two tags boxes", box("udta", {box("tags", {}), box("tags", {})}), false, ""},
        {"huge field count", box("udta", {box("tags", {meta(0x10000, {})})}), false, ""},
        {"101 index entries", box("udta", {box("indx", u32s({101}))}), false, "invalid index map"},
    };
    for (const auto& r : rows) {
        mp4file f;
        EXPECT_EQ(open_error(f, movie(r.udta)), r.error) << r.name;
        EXPECT_EQ(f.xv_tag().parsed, r.parsed) << r.name;
    }
}
