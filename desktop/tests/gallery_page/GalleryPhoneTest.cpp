// The gallery page and the phone: the album cells' on-phone indicators send
// what was clicked or the whole selection to the folder phone the device
// manager lists, read off the transfer task that waits behind a held
// application task queue; the busy refusal; copying into phone albums from
// the context menu.
#include "GalleryPageTestSupport.h"

#include "MediaSendTestSupport.h"
#include "MessageBody.h"
#include "OBLSpinUntil.h"
#include "PCMediaOperation.h"
#include "PCPopupMenu.h"
#include "QVMainViewController.h"
#include "QVOBLTask.h"
#include "TemporaryEventStore.h"

#include <QMenu>

using namespace gallerypagetest;
using namespace mediasendtest;

namespace {

// A library import that ends at once when it runs.
class ImportTask : public QVOBLTask
{
public:
    ImportTask() { setOpType(TaskTypeImport); }

protected:
    void main() override {}
};

QStringList idsOf(const QList<PCMapItem>& items)
{
    QStringList out;
    for (const PCMapItem& item : items) {
        if (const auto* file = std::get_if<std::shared_ptr<PCMediaFile>>(&item); file && *file)
            out.append((*file)->mediaID().value_or(QString()));
    }
    return out;
}

int dragTasks()
{
    int drags = 0;
    for (const auto& queued : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(queued);
        if (task && task->opType() == QVOBLTask::TaskTypeDrag) {
            ++drags;
            task->cancel();
        }
    }
    return drags;
}

} // namespace

class galleryPhone : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        // photo-1 is on the phone; photo-2, 3 and 4 are not.
        addRecord(QStringLiteral("photo-3"), kPhoto, writeFile(photoFolder, QStringLiteral("p3.jpg"), 600));
        addRecord(QStringLiteral("photo-4"), kPhoto, writeFile(photoFolder, QStringLiteral("p4.jpg"), 700));
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        const QList<std::pair<const char*, QStringList>> albums{
            {"A", {QStringLiteral("photo-2")}},
            {"B", {QStringLiteral("photo-3"), QStringLiteral("photo-2"), QStringLiteral("photo-1")}},
            {"C", {QStringLiteral("photo-4")}},
        };
        for (const auto& [id, members] : albums) {
            const QString albumID = QString::fromLatin1(id);
            ASSERT_TRUE(media->createPhotoAlbum(albumID, albumID, 0, photoFolder + u'/' + albumID));
            for (const QString& member : members)
                ASSERT_TRUE(media->insertPhotoAlbumIDs(member, member, albumID));
        }
        entries = {albumEntry({QStringLiteral("A")}, 1), albumEntry({QStringLiteral("B")}, 3),
                   albumEntry({QStringLiteral("C")}, 1)};
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
        page = showPage(nullptr, QStringLiteral("64,Category_GalleryAlbum"));
        fillGrid(*page, entries, {0, 1});
    }

    void TearDown() override
    {
        leavePage(page);
        OBLSingleton<QVMainViewController>::reset();
        MediaSendTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    // The one send handed over since the last call: its records and the
    // library files whose indicators it refreshes.
    std::pair<QStringList, QStringList> takeSend()
    {
        // The send goes once the phone's storages came back from the
        // window's worker.
        EXPECT_TRUE(obltest::spinUntil(
            [] { return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0; }));
        QVGalleryViewController::waitForBackgroundWork();
        const QList<HandOver> handOvers = takeHandOvers();
        EXPECT_EQ(handOvers.size(), 1);
        if (handOvers.size() != 1)
            return {};
        const HandOver& send = handOvers.first();
        return {send.ids(PCDeviceTaskKey::media),
                idsOf(send.task.value(PCDeviceTaskKey::userData).value<QList<PCMapItem>>())};
    }

    QList<std::shared_ptr<QVAlbumContent>> entries;
    std::shared_ptr<QVGalleryViewController> page;
};

TEST_F(galleryPhone, anUnselectedAlbumsIndicatorSendsThatAlbumOnly)
{
    page->galleryAlbumItemsAddToDevice(entries.at(2));
    const auto [records, refreshed] = takeSend();
    EXPECT_EQ(records, QStringList{QStringLiteral("photo-4")});
    EXPECT_EQ(refreshed, QStringList{QStringLiteral("photo-4")});
}

// The selected albums in index order; a file of two of them goes once, and
// one already on the phone is no file to refresh.
TEST_F(galleryPhone, aSelectedAlbumsIndicatorSendsTheWholeSelection)
{
    page->galleryAlbumItemsAddToDevice(entries.at(1));
    const auto [records, refreshed] = takeSend();
    EXPECT_EQ(refreshed, (QStringList{QStringLiteral("photo-2"), QStringLiteral("photo-3")}));
    EXPECT_TRUE(records.contains(QStringLiteral("photo-2")) && records.contains(QStringLiteral("photo-3")));
    EXPECT_FALSE(records.contains(QStringLiteral("photo-4")));
}

TEST_F(galleryPhone, aRunningImportRefusesWithTheBusyBox)
{
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(std::make_shared<ImportTask>());
    const QString busy = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    ASSERT_FALSE(busy.isEmpty());
    presenter->answer(busy, 1);
    page->galleryAlbumItemsAddToDevice(entries.at(0));
    page->galleryAlbumItemsRemoveFromDevice(entries.at(1));
    QVGalleryViewController::waitForBackgroundWork();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.at(0).title, text("Unabletosendtophone"));
    EXPECT_EQ(requests.at(1).title, text("Unable_remove_from_phone"));
    EXPECT_EQ(requests.at(0).key, busy);
    EXPECT_TRUE(takeHandOvers().isEmpty());
}

TEST_F(galleryPhone, aCancelledNewPhoneAlbumCopiesNothing)
{
    // A phone with a storage: the menu offers its albums (none loaded yet).
    const std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
    QAction* copy = nullptr;
    for (QAction* action : menu->actions())
        copy = action->objectName() == QLatin1String("Copy_to_phone") ? action : copy;
    ASSERT_TRUE(copy && copy->menu());
    ASSERT_EQ(copy->menu()->actions().size(), 1);
    EXPECT_EQ(copy->menu()->actions().first()->data().toInt(), QVGalleryViewController::newPhoneAlbumTag);

    selectGroups({albumGroup(QStringLiteral("A"))});
    presenter->answer(QStringLiteral("NEW_DEVICE_ALBUM"), 0);
    copy->menu()->actions().first()->trigger();
    // A drop is queued once the phone's storage figures came back from its
    // worker: both counts wait for every drop to be decided.
    const auto decided = [] {
        return obltest::spinUntil([] { return PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() == 0; });
    };
    ASSERT_TRUE(decided());
    EXPECT_EQ(dragTasks(), 0);

    presenter->answerWindow(QStringLiteral("NEW_DEVICE_ALBUM"), typing(QStringLiteral("Trip")));
    page->addToPhoneAlbum(QVGalleryViewController::newPhoneAlbumTag, nullptr);
    ASSERT_TRUE(decided());
    EXPECT_EQ(dragTasks(), 1);
}

// The timeline's events go the same way: a selected event's indicator sends
// every selected event's files not on the phone yet, each once.
TEST_F(galleryPhone, aSelectedEventsIndicatorSendsTheSelectedEventsFilesOnce)
{
    TemporaryEventStore events;
    const auto first = events.addEvent(QStringLiteral("E1"), {record(QStringLiteral("photo-3")), record(QStringLiteral("photo-2"))});
    const auto second = events.addEvent(QStringLiteral("E2"), {record(QStringLiteral("photo-1")), record(QStringLiteral("photo-3"))});
    const auto third = events.addEvent(QStringLiteral("E3"), {record(QStringLiteral("photo-4"))});
    ASSERT_TRUE(first && second && third);
    page = showPage(page, QStringLiteral("64,Category_GalleryTimeline"));
    fillGrid(*page, QList{first, second, third}, {0, 1});
    page->galleryTimelineItemsAddToDevice(second);
    const auto [records, refreshed] = takeSend();
    EXPECT_EQ(refreshed, (QStringList{QStringLiteral("photo-2"), QStringLiteral("photo-3")}));
    EXPECT_FALSE(records.contains(QStringLiteral("photo-4")));
}
