// The status queries of the pages: combined gallery items, groups, the
// watched queue's handling of a cancelled query, and the refresh of the
// items below a phone folder.
#include "MapPoolTestSupport.h"

#include "DCWatchedOperationQueue.h"
#include "OBLTestGate.h"
#include "PCGalleryContent.h"
#include "QVMediaTransferMap.h"
#include "QVQueryGropuStatusOp.h"
#include "QVQueryStatusOp.h"

using namespace mappooltest;

class desktopStatusQueries : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        pool()->updateAllMediasMapStatus();
    }

    static int galleryStatus(const QStringList& ids)
    {
        auto item = std::make_shared<PCGalleryContent>();
        item->setContentUUIDsAry(ids);
        return QVQueryStatusOp::fetchGalleryMapStatusForUUID(QStringLiteral("item"), 1, item);
    }
};

TEST_F(desktopStatusQueries, galleryItemsCombineTheirFiles)
{
    const QString on = QStringLiteral("photo-1"), off = QStringLiteral("photo-2"), none;
    struct Case
    {
        const char* what;
        QStringList ids;
        int status;
    };
    const QList<Case> cases = {
        {"one file", {on}, 1},
        {"burst 1, 1, 0", {on, on, off}, 0},
        {"burst 1, 1, 1", {on, on, on}, 1},
        {"a file without ID last", {on, none}, -2},
        {"-2 then 0", {none, off}, 0},
        {"no files", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(galleryStatus(c.ids), c.status);
    }
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_EQ(galleryStatus({on, on}), -1);
}

TEST_F(desktopStatusQueries, groupsAreOnThePhoneOnlyWhenEveryMemberIs)
{
    const auto groupStatus = [](int type, int groupType, const QString& uuid) {
        QVQueryGropuStatusOp op;
        op.type = type;
        op.groupType = groupType;
        op.uuid = uuid;
        return op.loadGroupMapStatusWithType(groupType);
    };
    EXPECT_EQ(groupStatus(1, 2, QStringLiteral("Artist1")), 0); // a on the phone, b not
    putOnPhone(songB, QStringLiteral("music"));
    pool()->updateMediasMapStatus(QList<PCMapItem>{songB}, false);
    EXPECT_EQ(groupStatus(1, 2, QStringLiteral("Artist1")), 1);
    EXPECT_EQ(groupStatus(1, 2, QStringLiteral("Nobody")), 0);
    // An empty storage in use is not looked at by groups: the songs say -1.
    phone->setDeviceStorage(QString());
    EXPECT_EQ(groupStatus(1, 2, QStringLiteral("Artist1")), -1);
}

// A query cancelled before it ran leaves status 0 and never reaches the
// view's action; one that ran does.
TEST_F(desktopStatusQueries, cancelledQueryNeverCallsTheView)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    auto gate = std::make_shared<OBLTestGate>();
    queue->addOperation(std::make_shared<OBLOperation>([gate] { gate->pass(); }));
    struct View
    {
        QList<int> shown;
    };
    auto view = std::make_shared<View>();
    const auto show = [view](const std::shared_ptr<OBLOperation>& op) {
        view->shown.append(std::static_pointer_cast<QVQueryStatusOp>(op)->status);
    };
    auto cancelled = std::make_shared<QVQueryStatusOp>();
    cancelled->type = 1;
    cancelled->uuid = QStringLiteral("song-a");
    auto ran = std::make_shared<QVQueryStatusOp>();
    ran->type = 1;
    ran->uuid = QStringLiteral("song-a");
    const QString key = queue->addOperation(cancelled, view, show, {});
    queue->addOperation(ran, view, show, {});
    queue->cancelOprationByUUID(key);
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
    QElapsedTimer timer;
    timer.start();
    while (view->shown.isEmpty() && timer.elapsed() < 10000)
        NotificationLog::settle();
    NotificationLog::settle();
    EXPECT_EQ(cancelled->status, 0);
    EXPECT_EQ(view->shown, QList<int>{1});
}

// The prefix is a literal: "_" matches only itself, so a sibling folder
// that differs there is not refreshed.
TEST_F(desktopStatusQueries, refreshBelowAPhoneFolderTakesThePrefixLiterally)
{
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-a"), songA->mediaPath().value(), 0,
                                                QStringLiteral("/sdcard/my_dir/a.mp3"), 0, QStringLiteral("")));
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-b"), songB->mediaPath().value(), 0,
                                                QStringLiteral("/sdcard/myXdir/b.mp3"), 0, QStringLiteral("")));
    device->clearMapped();
    QVMediaTransferMap::sharedQVMediaTransferMap()->updateMapPoolWithDevice(QStringLiteral("/sdcard/my_"));
    EXPECT_EQ(device->mappedPaths(), QStringList{songA->mediaPath().value()});
}
