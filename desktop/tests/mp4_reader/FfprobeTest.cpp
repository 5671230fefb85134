// Files made by ffmpeg and tagged by TagLib: the reader's samples beside
// ffprobe's packets, chapters from "chpl" and gapless information.
#include "Mp4TestSupport.h"
#include "lib4pm_callback_impl.h"

#include <gtest/gtest.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <map>
#include <sstream>

using namespace mp4test;
using namespace lib4pm;

namespace {

struct packet {
    uint64_t offset;
    uint32_t size;
    int64_t dts;
};

// ffprobe's packets per stream, in file order within each stream.
std::map<int, std::vector<packet>> probe_packets(const std::string& path)
{
    std::string out;
    run("ffprobe -v error -show_entries packet=stream_index,pos,size,dts -of compact=p=0 '" + path + "'", &out);
    std::map<int, std::vector<packet>> streams;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|'))
            if (const size_t eq = part.find('='); eq != std::string::npos)
                fields[part.substr(0, eq)] = part.substr(eq + 1);
        if (!fields.count("stream_index"))
            continue;
        streams[std::stoi(fields["stream_index"])].push_back(
            {std::stoull(fields["pos"]), uint32_t(std::stoul(fields["size"])), std::stoll(fields["dts"])});
    }
    return streams;
}

class Ffprobe : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new scratch_dir(); }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
        s_made.clear();
    }

    // Each file is made by ffmpeg the first time a test asks for it (ctest
    // runs every test in its own process: nobody waits for files it does not read).
    static bool made(const std::string& name)
    {
        if (auto known = s_made.find(name); known != s_made.end())
            return known->second;
        const std::string sine = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";
        const std::string video = "-f lavfi -i testsrc=size=64x48:rate=10:duration=1 ";
        const std::map<std::string, std::string> arguments = {
            {"faststart.m4a", sine + "-c:a aac -b:a 64k -movflags +faststart"},
            {"tail.m4a", sine + "-c:a aac -b:a 64k"},
            {"lossless.m4a", sine + "-c:a alac"},
            {"movie.mp4", video + sine + "-map 0 -map 1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 64k"},
        };
        const bool ok = run("ffmpeg -v error -y " + arguments.at(name) + " '" + s_dir->file(name) + "'");
        s_made[name] = ok;
        return ok;
    }

    static scratch_dir* s_dir;
    static std::map<std::string, bool> s_made;
};

scratch_dir* Ffprobe::s_dir = nullptr;
std::map<std::string, bool> Ffprobe::s_made;

} // namespace

// AMR in 3GP: Debian's ffmpeg has no AMR encoder, so that fixture is made by hand
// in the structure tests instead.
TEST_F(Ffprobe, samplesMatchPackets)
{
    const struct {
        const char* name;
        std::vector<uint32_t> types;
    } rows[] = {
        {"faststart.m4a", {2}},
        {"tail.m4a", {2}},
        {"lossless.m4a", {3}},
        {"movie.mp4", {5, 2}},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(made(r.name)) << "ffmpeg could not make " << r.name;
        const std::string path = s_dir->file(r.name);
        file source;
        source.open_bytes(path, false);
        lib4pm_callback_impl reader(source);
        mp4file mp4;
        mp4.open(reader, true, 0x31);
        const auto packets = probe_packets(path);
        ASSERT_EQ(mp4.get_track_count(), r.types.size()) << r.name;
        for (uint32_t t = 0; t < mp4.get_track_count(); ++t) {
            EXPECT_EQ(mp4.get_track_type(t), r.types[t]) << r.name;
            const auto& expected = packets.at(int(t));
            ASSERT_EQ(mp4.get_track_info(t).sample_count, expected.size()) << r.name;
            t_sample_iterator it;
            mp4.iterator_init(it, t);
            for (uint32_t s = 0; s < expected.size(); ++s) {
                if (s)
                    mp4.iterator_goto(it, s);
                t_sample_info info;
                mp4.iterator_get(it, info);
                EXPECT_EQ(info.file_offset, expected[s].offset) << r.name << " sample " << s;
                EXPECT_EQ(info.size, expected[s].size) << r.name << " sample " << s;
                // ffprobe shifts times by the edit list; differences are the file's own.
                EXPECT_EQ(int64_t(mp4.get_sample_timestamp(t, s)), expected[s].dts - expected[0].dts) << r.name << " sample " << s;
            }
        }
        if (r.types[0] == 2) {
            array_t<uint8_t> config;
            mp4.get_track_decoder_config(0, config);
            // AAC-LC, 44100 Hz, mono, as stored: ffmpeg adds its SBR signalling.
            std::string extradata;
            run("ffprobe -v error -select_streams a:0 -show_entries stream=extradata_size -of csv=p=0 '" + path + "'", &extradata);
            ASSERT_GE(config.size(), 2u);
            EXPECT_EQ(config[0], 0x12);
            EXPECT_EQ(config[1], 0x08);
            EXPECT_EQ(config.size(), std::stoul(extradata)) << r.name;
            EXPECT_EQ(mp4.get_track_object_type(0), 0x40u);
        }
    }
    // Streaming a file whose media data comes first fails; faststart streams.
    for (const auto& [name, error] : {std::pair{"faststart.m4a", ""}, std::pair{"tail.m4a", "attempting to stream a non-optimized file"}}) {
        file source;
        source.open_bytes(s_dir->file(name), false);
        lib4pm_callback_impl reader(source);
        mp4file mp4;
        std::string text;
        try {
            mp4.open(reader, false, 0x11);
        } catch (const std::exception& e) {
            text = e.what();
        }
        EXPECT_EQ(text, error) << name;
    }
}

TEST_F(Ffprobe, chaptersFromChpl)
{
    ASSERT_TRUE(made("faststart.m4a"));
    const std::string meta = s_dir->file("chapters.txt");
    {
        FILE* f = std::fopen(meta.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(";FFMETADATA1\ntitle=Whole\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=Two\n", f);
        std::fclose(f);
    }
    const std::string out = s_dir->file("chapters.m4a");
    ASSERT_TRUE(run("ffmpeg -v error -y -i '" + s_dir->file("faststart.m4a") + "' -i '" + meta +
                    "' -map 0 -map_metadata 1 -map_chapters 1 -c copy '" + out + "'"));
    file source;
    source.open_bytes(out, false);
    lib4pm_callback_impl reader(source);
    mp4file mp4;
    mp4.open(reader, true, 0x13);
    ASSERT_EQ(mp4.get_chapter_count(), 2u);
    EXPECT_EQ(mp4.get_chapter_start(0), 0u);
    EXPECT_EQ(mp4.get_chapter_start(1), 4000000u);
    EXPECT_EQ(mp4.get_chapter(0).metadata.first_value("title"), "Whole");
    EXPECT_EQ(mp4.legacy_chapters()[0].title.view(), "One");
    EXPECT_EQ(mp4.legacy_chapters()[1].title.view(), "Two");
    EXPECT_EQ(mp4.get_chapter(1).metadata.first_value("track"), "2");
    EXPECT_EQ(mp4.get_chapter_end(1), mp4.get_duration());
    EXPECT_EQ(mp4.get_metadata().first_value("tool").substr(0, 4), "Lavf");
    EXPECT_FALSE(mp4.get_metadata().query("tool")->visible);
}

TEST_F(Ffprobe, gaplessInformationFromTagLib)
{
    ASSERT_TRUE(made("faststart.m4a"));
    const std::string path = s_dir->file("gapless.m4a");
    std::filesystem::copy_file(s_dir->file("faststart.m4a"), path);
    {
        TagLib::MP4::File tagged(path.c_str());
        ASSERT_TRUE(tagged.isValid());
        tagged.tag()->setItem("----:com.apple.iTunes:iTunSMPB",
                              TagLib::StringList(" 00000000 00000840 000001CA 00000000003F31F6 00000000 00000000"));
        tagged.tag()->setItem("\251nam", TagLib::StringList("Gapless"));
        ASSERT_TRUE(tagged.save());
    }
    file source;
    source.open_bytes(path, false);
    lib4pm_callback_impl reader(source);
    mp4file mp4;
    mp4.open(reader, true, 0x13);
    // The track's own rate is 44100 Hz: 2112 samples of delay, 4,141,558 of music.
    EXPECT_EQ(mp4.get_chapter_count(), 1u);
    EXPECT_EQ(mp4.get_chapter_start(0), 478912u);
    EXPECT_EQ(mp4.get_duration(), (uint64_t(4141558 + 2112) * 10000000 + 22050) / 44100);
    EXPECT_EQ(mp4.get_metadata().first_value("title"), "Gapless");
    EXPECT_FALSE(mp4.get_metadata().query("ITUNSMPB")->visible);
}
