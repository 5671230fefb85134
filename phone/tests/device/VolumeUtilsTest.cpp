// The lasting volume identifier and the volume state texts.
#include "../http/TestSupport.h"
#include "PhoneRootFixture.h"
#include "ZuzaUtils.h"

#include <zuza/base/String.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace com_pavex_ruv;
using tervane_test::PhoneRootTest;

namespace {

const std::string kVolume = "/storage/sdcard1";

std::string volumeId()
{
    return ZuzaUtils::readOrCreateVolumeId(kVolume).string();
}

} // namespace

TEST(ZuzaUtilsVolumeStates, mountedAndMountable)
{
    struct Case {
        const char* state;
        bool mounted;
        bool mountable;
    };
    const Case cases[] = {
        {"mounted", true, true},   {"mounted_ro", true, true}, {"shared", false, true},
        {"unmounted", false, true}, {"removed", false, false},  {"bad_removal", false, false},
        {"Mounted", false, true},  {"", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZuzaUtils::isMountedState(c.state), c.mounted) << c.state;
        EXPECT_EQ(ZuzaUtils::isMountable(c.state), c.mountable) << c.state;
    }
}

using VolumeIdTest = PhoneRootTest;

TEST_F(VolumeIdTest, createdOnceAndKept)
{
    tervane_test::LogCapture log;
    const std::string created = volumeId();
    EXPECT_EQ(created.size(), 36u);
    EXPECT_EQ(readPhoneFile(kVolume + "/pmdsdcid"), created) << "no line end, no other bytes";
    EXPECT_FALSE(phoneFileExists(kVolume + "/.pmdsdcid"));
    EXPECT_TRUE(log.contains(3, "neither pmdsdcid nor .pmdsdcid exists on /storage/sdcard1."));
    EXPECT_TRUE(log.contains(4, "unable to read the volume-id from /storage/sdcard1 => try to generate one"));
    EXPECT_EQ(volumeId(), created);
    EXPECT_TRUE(log.contains(3, "pmdsdcid exists on /storage/sdcard1 => use it"));
    EXPECT_TRUE(log.contains(3, "Read the volume-id " + created + " from /storage/sdcard1"));
}

TEST_F(VolumeIdTest, markerChoiceAndContent)
{
    struct Case {
        const char* what;
        const char* visible;  // null: no such file
        const char* hidden;
        std::string id;       // empty: a new one is made
    };
    const Case cases[] = {
        {"both: the visible one wins", "id-visible", "id-hidden", "id-visible"},
        {"only the hidden one", nullptr, "id-hidden", "id-hidden"},
        {"a line end is kept", "id-1\n", nullptr, "id-1\n"},
        {"neither: a new visible marker", nullptr, nullptr, ""},
        {"an empty visible marker is filled", "", "id-hidden", ""},
    };
    for (const Case& c : cases) {
        removePhoneFile(kVolume + "/pmdsdcid");
        removePhoneFile(kVolume + "/.pmdsdcid");
        if (c.visible)
            writePhoneFile(kVolume + "/pmdsdcid", c.visible);
        if (c.hidden)
            writePhoneFile(kVolume + "/.pmdsdcid", c.hidden);
        const std::string id = volumeId();
        if (c.id.empty()) {
            EXPECT_EQ(id.size(), 36u) << c.what;
            EXPECT_EQ(readPhoneFile(kVolume + "/pmdsdcid"), id) << c.what;
        } else {
            EXPECT_EQ(id, c.id) << c.what;
        }
        if (c.hidden) {
            EXPECT_EQ(readPhoneFile(kVolume + "/.pmdsdcid"), c.hidden) << c.what;
        }
        if (!c.visible && c.hidden) {
            EXPECT_FALSE(phoneFileExists(kVolume + "/pmdsdcid")) << c.what;
        }
    }

    removePhoneFile(kVolume + "/pmdsdcid");
    writePhoneFile(kVolume + "/.pmdsdcid", std::string("a\0b\0", 4));
    EXPECT_EQ(volumeId(), "ab");
}

TEST_F(VolumeIdTest, aVolumeThatCannotHoldTheMarkerGetsOneFromItsPath)
{
    // The expected texts are RFC 4122 version-5 UUIDs of the phone path in
    // the URL namespace, worked out apart from the code under test.
    tervane_test::LogCapture log;
    const std::string missing = "4a1b8176-0094-5522-9396-f22a31e48641";
    EXPECT_EQ(ZuzaUtils::readOrCreateVolumeId("/storage/missing").string(), missing);
    EXPECT_TRUE(log.contains(4, "unable to generate /storage/missing/pmdsdcid => fail to generate the volume-id"));
    EXPECT_EQ(ZuzaUtils::readOrCreateVolumeId("/storage/missing").string(), missing);

    // Tests run as root, which writes past any mode bits; a marker that is a
    // folder exists, reads empty and takes no bytes even for root, so it
    // stands for a volume the marker cannot be written to.
    std::filesystem::create_directories(folder + kVolume + "/pmdsdcid");
    const std::string fromPath = "ccd45ab5-810f-54d2-91a7-4124cb3f0d41";
    EXPECT_EQ(volumeId(), fromPath);
    EXPECT_TRUE(log.contains(4, "unable to write to /storage/sdcard1/pmdsdcid => fail to generate the volume-id"));
    EXPECT_EQ(volumeId(), fromPath) << "the same identifier on every call";
    EXPECT_TRUE(std::filesystem::is_directory(folder + kVolume + "/pmdsdcid"));
}
