// The phone indicators of the song rows and the album tile: by on-phone
// status a send or a removal is handed to the page, unless an unrelated
// task (a backup) leads the application task queue: then the "Unable_..."
// box and nothing handed on, "kConflictMessageBody" untouched. A phone
// send or removal already running lets the new one queue behind it.
#include "MusicItemsTestSupport.h"

#include "OBLUserDefaults.h"
#include "PCMusicAlbumItem.h"
#include "PCMusicListViewItem.h"
#include "PCMusicSongListItem.h"

#include <optional>

using namespace musicitemstest;

namespace {

// One kind of item behind the indicator: made for a status, clicked, and
// the page's calls counted.
struct IndicatorItem
{
    const char* name;
    std::function<void(int status, int& adds, int& removes)> click;
};

struct RowCounter : PCMusicListViewItemDelegate
{
    int* adds;
    int* removes;
    RowCounter(int& a, int& r) : adds(&a), removes(&r) {}
    void listViewItemAddToDevice(PCMusicListViewItem*) override { ++*adds; }
    void listViewItemRemoveFromDevice(PCMusicListViewItem*) override { ++*removes; }
};

struct SongCounter : PCMusicSongListItemDeleagte
{
    int* adds;
    int* removes;
    SongCounter(int& a, int& r) : adds(&a), removes(&r) {}
    void listViewItemAddToDevice(PCMusicSongListItem*) override { ++*adds; }
    void listViewItemRemoveFromDevice(PCMusicSongListItem*) override { ++*removes; }
};

struct AlbumCounter : PCMusicAlbumItemDeleagte
{
    int* adds;
    int* removes;
    AlbumCounter(int& a, int& r) : adds(&a), removes(&r) {}
    void albumViewItemAddToDevice(PCMusicAlbumItem*) override { ++*adds; }
    void albumViewItemRemoveFromDevice(PCMusicAlbumItem*) override { ++*removes; }
};

PCMusicContentPtr song(int status)
{
    auto made = std::make_shared<PCMusicContent>();
    made->setMusicUUID(QStringLiteral("S-1"));
    made->setMusicName(QStringLiteral("Song"));
    made->setMusicMapStatus(status);
    return made;
}

std::vector<IndicatorItem> indicatorItems()
{
    return {
        {"song row",
         [](int status, int& adds, int& removes) {
             RowCounter counter(adds, removes);
             auto row = OBLViewController::make<PCMusicListViewItem>();
             row->setListItemDelegate(&counter);
             row->setRepresentedObject(song(status));
             row->view();
             row->indicatorAction();
         }},
        {"song list item",
         [](int status, int& adds, int& removes) {
             SongCounter counter(adds, removes);
             auto item = OBLViewController::make<PCMusicSongListItem>();
             item->setListItemDelegate(&counter);
             item->setRepresentedObject(song(status));
             item->view();
             item->indicatorAction();
         }},
        {"album tile",
         [](int status, int& adds, int& removes) {
             AlbumCounter counter(adds, removes);
             auto album = std::make_shared<PCGroupContent>();
             album->setGroupType(PCGroupContent::TypeMusicAlbum);
             album->setGroupName(QStringLiteral("A"));
             album->setGroupMapStatus(status);
             auto tile = OBLViewController::make<PCMusicAlbumItem>();
             tile->setAlbumItemDelegate(&counter);
             tile->setRepresentedObject(album);
             tile->view();
             tile->indicatorAction();
         }},
    };
}

class classicMusicIndicators : public MusicItemsTest
{
};

} // namespace

TEST_F(classicMusicIndicators, sendRemoveOrTheBusyBox)
{
    struct Case
    {
        const char* name;
        int status;
        std::optional<qint32> runningTask;
        int adds;
        int removes;
        const char* box;
        const char* conflictBody;
    };
    const Case cases[] = {
        {"not on phone, idle", 0, std::nullopt, 1, 0, nullptr, "RightMenu_SendToDevice"},
        {"not on phone, a send running", 0, QVOBLTask::TaskTypeSendToPhone, 1, 0, nullptr, "RightMenu_SendToDevice"},
        {"not on phone, a backup running", 0, QVOBLTask::TaskTypeBackup, 0, 0, "Unable_send_to_phone", nullptr},
        {"on phone, idle", 1, std::nullopt, 0, 1, nullptr, "Tips_For_Removefromphone"},
        {"on phone, a removal running", 1, QVOBLTask::TaskTypeRemoveFromPhone, 0, 1, nullptr, "Tips_For_Removefromphone"},
        {"on phone, a backup running", 1, QVOBLTask::TaskTypeBackup, 0, 0, "Unable_remove_from_phone", nullptr},
        {"no phone", -1, std::nullopt, 0, 0, nullptr, nullptr},
        {"no identifier", -2, QVOBLTask::TaskTypeBackup, 0, 0, nullptr, nullptr},
    };
    for (const IndicatorItem& item : indicatorItems()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(item.name) + ": " + c.name);
            OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
            std::optional<QueueHolder> held;
            if (c.runningTask)
                held.emplace(*c.runningTask, *presenter);
            const auto boxesBefore = presenter->requests().size();
            int adds = 0;
            int removes = 0;
            item.click(c.status, adds, removes);
            EXPECT_EQ(adds, c.adds);
            EXPECT_EQ(removes, c.removes);
            const auto requests = presenter->requests();
            if (c.box) {
                ASSERT_EQ(requests.size(), boxesBefore + 1);
                EXPECT_EQ(requests.back().title, text(c.box));
            } else {
                EXPECT_EQ(requests.size(), boxesBefore);
            }
            EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
                      c.conflictBody ? text(c.conflictBody) : QString());
        }
    }
}
