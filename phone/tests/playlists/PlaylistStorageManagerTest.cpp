#include "PhoneRootFixture.h"
#include "PlaylistStorageManager.h"

#include <zuza/core/Context.h>
#include <zuza/storage/StorageManager.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using com_pavex_ruv::PlaylistStorageManager;

namespace {

std::vector<std::string> toVector(const zuza::base::StringArray& paths)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < paths.size(); ++i)
        result.push_back(paths[i].string());
    return result;
}

class PlaylistStorageManagerTest : public tervane_test::PhoneRootTest {};

} // namespace

TEST_F(PlaylistStorageManagerTest, ListsMountedVolumesAndTellsWhetherAllAre)
{
    struct Case {
        const char* volumes;
        std::vector<std::string> mounted;
        bool allMounted;
    };
    const Case cases[] = {
        {"/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n",
         {"/storage/emulated/0", "/storage/sdcard1"}, true},
        {"/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 unmounted secondary removable SD\n"
         "/storage/usb removed secondary removable USB\n",
         {"/storage/emulated/0"}, false},
        {"/storage/emulated/0 mounted_ro primary internal Phone\n/storage/usb bad_removal secondary removable USB\n",
         {"/storage/emulated/0"}, true},
        {"", {}, true},
    };
    zuza::core::Context context;
    const PlaylistStorageManager manager(context);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumes);
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(c.volumes));
        EXPECT_EQ(toVector(manager.getAllMountedVolumes()), c.mounted);
        EXPECT_EQ(manager.areAllAvailableMountPathsMounted(), c.allMounted);
    }
}
