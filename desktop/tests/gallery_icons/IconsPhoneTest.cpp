// The icons cells' on-phone indicators on an event page: what is clicked,
// or the whole selection when the clicked icon is among it, goes to the
// folder phone the device manager lists with all its files and tied to the
// event, read off the transfer task that waits behind a held application
// task queue.
#include "MediaSendTestSupport.h"

#include "DCCollectionView.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "QVCollectionViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVTimelineIconsCVDataSource.h"
#include "QVViewPathMgr.h"

using namespace mediasendtest;

namespace {

class TableEventManager : public OBLEventManager
{
public:
    QHash<QString, std::shared_ptr<OBLEvent>> events;
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const override { return events.value(uuid); }
};

std::shared_ptr<QVPVMediaContent> entry(int type, const PCMediaFilePtr& portrait, const QStringList& ids)
{
    auto made = std::make_shared<QVPVMediaContent>();
    made->setType(type);
    made->setPortrait(portrait);
    made->setContentUUIDsAry(ids);
    made->setGroupUUID(QStringLiteral("EV"));
    return made;
}

} // namespace

class IconsPhoneTest : public MediaSendTest
{
protected:
    void SetUp() override
    {
        MediaSendTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        // A burst of three shots beside photo-1 (on the phone) and photo-2.
        QStringList shots;
        for (const char* name : {"IMAG0100_BURST001_COVER.jpg", "IMAG0100_BURST002.jpg", "IMAG0100_BURST003.jpg"}) {
            const QString id = QString::fromLatin1(name).section(u'.', 0, 0);
            addRecord(id, kPhoto, writeFile(photoFolder, QString::fromLatin1(name), 300));
            shots.append(id);
        }
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        const QDateTime date(QDate(2026, 3, 7), QTime(12, 0));
        events = std::make_shared<TableEventManager>();
        events->events.insert(QStringLiteral("EV"), OBLEvent::initByUUID<OBLManualEvent>(
                                                       QStringLiteral("EV"), 0, QStringLiteral("Rome"), 0, date, date, {}));
        OBLSingleton<OBLEventManager>::replace(events);

        page = OBLViewController::make<QVPVIconsViewController>();
        page->view()->resize(900, 600);
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
        QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(
            QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,32768,EV"), false);
        auto dataSource = std::make_shared<QVTimelineIconsCVDataSource>();
        dataSource->setEventUUID(QStringLiteral("EV"));
        page->showContent(dataSource, QStringLiteral("Rome"));
        ASSERT_TRUE(page->setViewPath());
        // The event's own read has ended before the case's icons go in.
        dataSource->queue()->waitUntilAllOperationsAreFinished();
        settleMain();
        entries = {entry(QVPVMediaContent::Photo, photo1, {QStringLiteral("photo-1")}),
                   entry(QVPVMediaContent::BurstGroup, record(shots.first()), shots),
                   entry(QVPVMediaContent::Photo, photo2, {QStringLiteral("photo-2")})};
        QVariantList items;
        for (const auto& made : entries)
            items.append(QVariant::fromValue(made));
        grid()->reloadDataWithItems(items, {}, true);
        grid()->selectItemsAtIndexes({0, 1});
        settleMain();
        this->shots = shots;
    }

    void TearDown() override
    {
        page->viewCtrlWillDisappear();
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(
            OBLViewController::make<OBLViewController>());
        page.reset();
        QVPVIconsViewController::waitForBackgroundWork();
        settleMain();
        OBLSingleton<QVMainViewController>::reset();
        OBLSingleton<OBLEventManager>::reset();
        MediaSendTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    static void settleMain()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
    }

    DCCollectionView* grid() const { return page->collectionVC()->collectionView(); }

    // The one send handed over since the last call.
    HandOver takeSend()
    {
        // The send goes once the phone's storages came back from the
        // window's worker.
        EXPECT_TRUE(obltest::spinUntil(
            [] { return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0; }));
        QVPVIconsViewController::waitForBackgroundWork();
        const QList<HandOver> handOvers = takeHandOvers();
        EXPECT_EQ(handOvers.size(), 1);
        return handOvers.value(0);
    }

    std::shared_ptr<TableEventManager> events;
    std::shared_ptr<QVPVIconsViewController> page;
    QList<std::shared_ptr<QVPVMediaContent>> entries;
    QStringList shots;
};

TEST_F(IconsPhoneTest, aSelectedIconsIndicatorSendsTheSelectionWithEveryShotTiedToTheEvent)
{
    page->galleryIconItemsAddToDevice(entries.at(1));
    const HandOver send = takeSend();
    EXPECT_EQ(send.type, PCDeviceTaskTypeSendMedia);
    EXPECT_EQ(send.device(), phone);
    EXPECT_EQ(send.task.value(PCDeviceTaskKey::event).toString(), QStringLiteral("EV"));
    // photo-1 is on the phone already: every shot of the burst goes.
    EXPECT_EQ(send.ids(PCDeviceTaskKey::allMediaArray), QStringList{QStringLiteral("photo-1")} + shots);
    EXPECT_EQ(send.ids(PCDeviceTaskKey::media), shots);
}

TEST_F(IconsPhoneTest, anUnselectedIconsIndicatorSendsThatIconAlone)
{
    page->galleryIconItemsAddToDevice(entries.at(2));
    const HandOver send = takeSend();
    EXPECT_EQ(send.task.value(PCDeviceTaskKey::event).toString(), QStringLiteral("EV"));
    EXPECT_EQ(send.ids(PCDeviceTaskKey::allMediaArray), QStringList{QStringLiteral("photo-2")});
}

TEST_F(IconsPhoneTest, anEventPageWithoutItsEventKeySendsNothing)
{
    QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil"), false);
    page->galleryIconItemsAddToDevice(entries.at(2));
    EXPECT_TRUE(obltest::spinUntil(
        [] { return QVMainViewController::sharedQVMainViewController()->storageChecksPending() == 0; }));
    QVPVIconsViewController::waitForBackgroundWork();
    EXPECT_TRUE(takeHandOvers().isEmpty());
}
