// The four tag writers, read back through the readers, and the plain-iTunes
// fit test.
#include "Mp4TestSupport.h"
#include "lib4pm_tag_writers.h"

#include <gtest/gtest.h>

using namespace mp4test;
using namespace lib4pm;

namespace {

bytes written(const std::function<void(membuffer&)>& write)
{
    membuffer out;
    write(out);
    return out.bytes();
}

t_metadata sample_map()
{
    t_metadata map;
    map.set("title", "Título");
    map.set("artist", "Band");
    map.set("track", "3");
    map.set("totaltracks", "12");
    map.set("genre", "rock");
    map.set("mood", "calm");
    map.append("mood", "warm");
    map.set("tool", "Pavex 1", false);
    return map;
}

} // namespace

TEST(TagWriters, itunesRoundTrip)
{
    t_cover_list covers(2);
    covers[0] = {"front cover", 0, "image/jpeg", {0xFF, 0xD8}};
    covers[1] = {"front cover", 1, "IMAGE/PNG", {0x89, 'P'}};
    const bytes meta = written([&](membuffer& out) { write_apple_meta(out, sample_map(), covers); });
    mp4file file;
    ASSERT_EQ(open_error(file, movie(box("udta", {box("meta", meta)})), 0x1B), "");
    const t_metadata& tags = file.apple_tag().metadata;
    struct row {
        const char* field;
        const char* expected;
    } rows[] = {{"title", "Título"}, {"artist", "Band"}, {"track", "3"}, {"totaltracks", "12"},
                {"genre", "Rock"},   {"mood", "calm|warm"}, {"tool", "Pavex 1"}};
    for (const auto& r : rows)
        EXPECT_EQ(values(tags, r.field), r.expected) << r.field;
    ASSERT_EQ(file.get_covers().size(), 2u);
    EXPECT_EQ(file.get_covers()[1].mime, "image/png");
    EXPECT_EQ(file.get_covers()[1].data, (bytes{0x89, 'P'}));

    // "trkn" carries number and total once; neither appears again as text.
    const std::string raw(meta.begin(), meta.end());
    EXPECT_NE(raw.find(std::string("trkn\0\0\0\x18" "data", 12)), std::string::npos);
    EXPECT_EQ(raw.find("totaltracks"), std::string::npos);
    // A genre outside the list is a text item.
    t_metadata other;
    other.set("genre", "Vaporwave Deluxe");
    const bytes text_genre = written([&](membuffer& out) { write_apple_meta(out, other, {}); });
    EXPECT_NE(std::string(text_genre.begin(), text_genre.end()).find("\xA9gen"), std::string::npos);
    // Two values of an unknown field are two freeform items.
    size_t count = 0;
    for (size_t at = raw.find("----"); at != std::string::npos; at = raw.find("----", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST(TagWriters, thirdGenerationXvAndSonyRoundTrip)
{
    t_metadata map = sample_map();
    map.set("year", "2001");
    map.set("location_3gpp", "Home;0;1;2;0;earth;note", false, "fra");
    map.set("longitude", "98304");
    map.set("latitude", "-65536");
    const bytes items = written([&](membuffer& out) { write_3gpp_items(out, map); });
    mp4file gpp;
    ASSERT_EQ(open_error(gpp, movie(box("udta", items))), "");
    EXPECT_EQ(values(gpp.tag_3gpp().metadata, "title"), "Título");
    EXPECT_EQ(values(gpp.tag_3gpp().metadata, "year"), "2001");
    EXPECT_EQ(values(gpp.tag_3gpp().metadata, "location_3gpp"), "Home;0;98304;-65536;0;earth;note");
    EXPECT_EQ(gpp.tag_3gpp().metadata.query("location_3gpp")->language, "fra");

    t_cover_list covers(2);
    covers[0] = {"front cover", 0, "", {1}};
    covers[1] = {"booklet", 0, "", {2, 2}};
    array_t<t_xvtag_entry> chapters(1);
    chapters[0].chapter_index = 1;
    chapters[0].metadata.set("title", "Second");
    const bytes tags = written([&](membuffer& out) { write_xv_tags(out, map, covers, chapters); });
    mp4file xv;
    ASSERT_EQ(open_error(xv, movie(box("udta", {box("tags", tags)})), 0x1B), "");
    ASSERT_TRUE(xv.xv_tag().parsed);
    EXPECT_EQ(values(xv.xv_tag().metadata, "mood"), "calm|warm");
    EXPECT_FALSE(xv.xv_tag().metadata.query("tool")->visible);
    EXPECT_EQ(values(xv.xv_tag().metadata, "longitude"), "<none>");
    ASSERT_EQ(xv.xv_tag().entries.size(), 1u);
    EXPECT_EQ(xv.xv_tag().entries[0].chapter_index, 1u);
    EXPECT_EQ(values(xv.xv_tag().entries[0].metadata, "title"), "Second");
    ASSERT_EQ(xv.get_covers().size(), 2u);
    EXPECT_EQ(xv.get_covers()[1].type_name, "booklet");
    EXPECT_EQ(xv.get_covers()[1].data, (bytes{2, 2}));

    sony_tag_content sony;
    sony.metadata.set("title", "Clip");
    sony.metadata.set("cast", "A");
    sony.metadata.append("cast", "B");
    sony.metadata.set("season", "5");
    sony.unknown.push_back({0x4242, {1, 2, 3, 4}});
    const bytes usmt = written([&](membuffer& out) { write_sony_usmt(out, sony); });
    mp4file clip;
    ASSERT_EQ(open_error(clip, movie(box("uuid", cat({text("USMT"), usmt})))), "");
    const t_metadata& read = clip.sony_tag().metadata;
    EXPECT_EQ(values(read, "title"), "Clip");
    EXPECT_EQ(values(read, "cast"), "A|B");
    EXPECT_EQ(values(read, "season"), "5");
    EXPECT_EQ(values(read, "tool"), "Pavex");
    // The kept unknown item, the date (type 3) and the zone offset (type 11).
    ASSERT_EQ(clip.sony_tag().unknown.size(), 3u);
    EXPECT_EQ(clip.sony_tag().unknown[0].bytes, (bytes{1, 2, 3, 4}));
    EXPECT_EQ(clip.sony_tag().unknown[1].type, 3u);
    EXPECT_EQ(clip.sony_tag().unknown[2].type, 11u);
}

TEST(TagWriters, sonyZoneOffsetWestOfGreenwich)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    struct row {
        const char* zone;
        int16_t minutes;
    } rows[] = {{"UTC0", 0}, {"EST5", -300}, {"IST-5:30", 330}};
    for (const auto& r : rows) {
        setenv("TZ", r.zone, 1);
        tzset();
        const bytes usmt = written([](membuffer& out) { write_sony_usmt(out, sony_tag_content()); });
        mp4file clip;
        ASSERT_EQ(open_error(clip, movie(box("uuid", cat({text("USMT"), usmt})))), "");
        ASSERT_EQ(clip.sony_tag().unknown.size(), 2u);
        const auto& offset = clip.sony_tag().unknown[1].bytes;
        ASSERT_EQ(offset.size(), 6u);
        EXPECT_EQ(int16_t((offset[4] << 8) | offset[5]), r.minutes) << r.zone;
    }
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TagWriters, fitsPlainItunesTags)
{
    const t_cover_list front = {{"front cover", 0, "image/jpeg", {1}}};
    const t_cover_list back = {{"back cover", 0, "image/jpeg", {1}}};
    auto map = [](std::initializer_list<std::pair<const char*, const char*>> fields) {
        t_metadata m;
        for (auto [name, value] : fields)
            m.set(name, value);
        return m;
    };
    struct row {
        const char* name;
        t_metadata metadata;
        const t_cover_list& covers;
        bool fits;
    } rows[] = {
        {"plain", map({{"title", "x"}, {"track", "3"}, {"totaltracks", "12"}}), front, true},
        {"totaltracks without track", map({{"totaltracks", "12"}}), front, false},
        {"track not a number", map({{"track", "3a"}}), front, false},
        {"a location", map({{"latitude", "1"}}), front, false},
        {"a back cover", map({{"title", "x"}}), back, false},
        {"unknown names pass", map({{"mood", "x"}}), front, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fits_apple_tags(r.metadata, r.covers), r.fits) << r.name;
}
