// The Device tab's detail page: the storage bar's parts and text, the PIM
// rows' nominal sizes, the bar's drawing, Sync and Stop through a sync, and
// which categories a small phone may switch on.
#include "DeviceTabTestSupport.h"

#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLInstantClock.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "QVOBLTask.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceDetailViewController.h"
#include "PCDeviceMediaItem.h"
#include "PCMultiPartSlideView.h"
#include "PCStdButton.h"
#include "PCSyncDeviceRecord.h"

#include <QImage>

#include <optional>
#include <thread>

using namespace devicetab;

namespace {

// A task that holds the application task queue until it is let go.
class HeldTask : public QVOBLTask
{
public:
    HeldTask() : QVOBLTask(TaskTypeGeneral) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

// A PIM bundle that finishes its category at once and holds the sync's
// thread when told to stop, while the phone's progress reads 100.
class HoldingPimora : public IPimora
{
public:
    OBLTestGate stopGate;
    void initWithID(const std::shared_ptr<PCDevice>&, const QString&, bool) override {}
    void exitSync() override {}
    void setDelegate(PimoraDelegate*) override {}
    void setSyncPeriod(const std::optional<QDateTime>&, const std::optional<QDateTime>&) override {}
    void setSyncRules(int, int) override {}
    bool startSync(int) override { return true; }
    void stopSync(int) override { stopGate.pass(); }
    int getSyncProcess(int) override { return 100; }
    int getSyncStatus(int) override { return Running; }
};

// The phone's contacts step run on a thread of its own up to the bundle's
// stop, where the phone's progress stands at 100 until this goes.
class ProgressAtOneHundred
{
public:
    explicit ProgressAtOneHundred(const PCSyncDevicePtr& phone) : m_phone(phone)
    {
        // The step's pauses pass at once.
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        phone->deviceOperation()->setPimInterface(m_pim);
        const PCDeviceMediaDataPtr contacts = phone->deviceMediaDataArray().at(2);
        m_step = std::thread([this, contacts] {
            m_phone->deviceOperation()->syncDevicePIMStep(contacts, std::make_shared<PCSyncDeviceRecord>());
        });
        m_pim->stopGate.waitEntered();
    }
    ~ProgressAtOneHundred()
    {
        m_pim->stopGate.open();
        m_step.join();
        m_phone->deviceOperation()->setPimInterface(nullptr);
    }
    ProgressAtOneHundred(const ProgressAtOneHundred&) = delete;
    ProgressAtOneHundred& operator=(const ProgressAtOneHundred&) = delete;

private:
    PCSyncDevicePtr m_phone;
    std::shared_ptr<HoldingPimora> m_pim = std::make_shared<HoldingPimora>();
    std::thread m_step;
};

class classicDeviceDetail : public DeviceTabTest
{
protected:
    std::shared_ptr<PCDeviceDetailViewController> open()
    {
        auto page = OBLViewController::make<PCDeviceDetailViewController>();
        page->view()->resize(600, 500);
        page->activate();
        return page;
    }
    static QList<double> lengths(const PCMultiPartSlideView& bar)
    {
        QList<double> out;
        for (const PCDarwPartPtr& part : bar.drawPartArray())
            out.append(part->drawLength);
        return out;
    }
    static QList<QColor> colours(const PCMultiPartSlideView& bar)
    {
        QList<QColor> out;
        for (const PCDarwPartPtr& part : bar.drawPartArray())
            out.append(part->drawColor);
        return out;
    }
};

TEST_F(classicDeviceDetail, anEightGiBPhoneDividesItsBarAndReadsThreePointZeroThree)
{
    connectPhone(8 * GiB, 4 * GiB, {2 * GiB, 1 * GiB, 0, 0, 0, 0});
    const auto page = open();
    page->updateDevice();
    const PCMultiPartSlideView& bar = *page->deviceMediaStorgaeView();
    const double pim = double(float(10737418) / float(8 * GiB));
    const QList<double> expected{1.0 / 8, 2.0 / 8, pim, pim, 0.0, pim};
    ASSERT_EQ(lengths(bar).size(), 6);
    for (qsizetype index = 0; index < 6; ++index)
        EXPECT_DOUBLE_EQ(lengths(bar).at(index), expected.at(index)) << index;
    // Gallery is drawn first, then music, then the rows in order.
    const QList<QColor> drawn = colours(bar);
    EXPECT_EQ(drawn.at(0), PCDeviceMediaItem::colorOfType(2));
    EXPECT_EQ(drawn.at(1), PCDeviceMediaItem::colorOfType(1));
    EXPECT_EQ(drawn.at(5), PCDeviceMediaItem::colorOfType(6));
    EXPECT_EQ(page->deviceStorageField()->text(), QStringLiteral("3 GB used of 8 GB"));
    EXPECT_FALSE(page->deviceStorageField()->isHidden());
    // Documents (no size) draws no part and takes no room.
    EXPECT_EQ(PCMultiPartSlideView::partFrames(bar.drawPartArray(), QRectF(0, 0, 402, 14)).size(), 5);
    EXPECT_EQ(phone->deviceTotalSize(), 8 * GiB);
}

TEST_F(classicDeviceDetail, theFirstActivationShowsWhatEachCategoryTakesOnThePhone)
{
    struct Case
    {
        const char* name;
        std::array<quint64, 6> sizes;
        const char* shown;
    };
    const quint64 pim = 10737418;
    const Case cases[] = {
        {"music, gallery and documents", {2 * GiB, GiB, 0, 0, GiB / 2, 0}, "3.5 GB used of 8 GB"},
        // Nothing in the sync folders yet: only the nominal PIM rows.
        {"nothing synchronised", {}, "31 MB used of 8 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connectPhone(8 * GiB, 4 * GiB, c.sizes);
        // No sync nor edit since the mount: the rows are the mount's.
        const auto page = open();
        const PCMultiPartSlideView& bar = *page->deviceMediaStorgaeView();
        const auto share = [](quint64 size) { return double(float(size) / float(8 * GiB)); };
        const QList<double> expected{share(c.sizes[1]), share(c.sizes[0]), share(pim),
                                     share(pim),        share(c.sizes[4]), share(pim)};
        ASSERT_EQ(lengths(bar).size(), 6);
        for (qsizetype index = 0; index < 6; ++index)
            EXPECT_DOUBLE_EQ(lengths(bar).at(index), expected.at(index)) << index;
        EXPECT_EQ(colours(bar).at(0), PCDeviceMediaItem::colorOfType(2));
        EXPECT_EQ(colours(bar).at(1), PCDeviceMediaItem::colorOfType(1));
        EXPECT_EQ(page->deviceStorageField()->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(bar.isHidden());
        quint64 used = 0;
        for (const PCDeviceMediaDataPtr& entry : phone->deviceMediaDataArray())
            used += entry->storageSize();
        EXPECT_LE(used, phone->deviceTotalSize());
        // A send's size refresh keeps what was measured.
        phone->updateDeviceStorage();
        EXPECT_EQ(row(*phone, 1)->storageSize(), c.sizes[0]);
        EXPECT_EQ(row(*phone, 5)->storageSize(), c.sizes[4]);
    }
}

TEST_F(classicDeviceDetail, thePimRowsCountTheSmallSizeUpToFiftyMiBLessOneFree)
{
    struct Case
    {
        quint64 free;
        quint64 pimSize;
    };
    for (const Case& c : {Case{52428799, 1073741}, Case{52428800, 10737418}, Case{0, 1073741}}) {
        connectPhone(8 * GiB, c.free, {GiB, GiB, 0, 0, 0, 0});
        const auto page = open();
        page->updateDevice();
        for (const qint32 type : {3, 4, 6})
            EXPECT_EQ(row(*phone, type)->storageSize(), c.pimSize) << c.free << " type " << type;
        EXPECT_EQ(row(*phone, 1)->storageSize(), GiB);
    }
}

TEST_F(classicDeviceDetail, aStorageOfNoSizeDrawsNoParts)
{
    connectPhone(8 * GiB, 4 * GiB, {GiB, GiB, 0, 0, 0, 0});
    const auto page = open();
    phone->setDeviceTotalSize(0);
    page->updateDeviceMediaInfo();
    const PCMultiPartSlideView& bar = *page->deviceMediaStorgaeView();
    EXPECT_TRUE(PCMultiPartSlideView::partFrames(bar.drawPartArray(), QRectF(0, 0, 402, 14)).isEmpty());
    for (const double length : lengths(bar))
        EXPECT_EQ(length, 0.0);
    // Nothing but the background shows.
    setImageNamedSource([](const QString&) {
        QImage plain(4, 14, QImage::Format_ARGB32);
        plain.fill(Qt::white);
        return plain;
    });
    PCMultiPartSlideView fresh;
    fresh.resize(402, 14);
    fresh.setDrawPartArray(bar.drawPartArray());
    const QImage shot = fresh.grab().toImage();
    setImageNamedSource({});
    for (const int x : {5, 100, 200, 300, 396})
        EXPECT_EQ(shot.pixelColor(x, 7), QColor(Qt::white)) << x;
}

TEST_F(classicDeviceDetail, noStorageInUseHidesTheBarAndEmptiesTheText)
{
    connectPhone(8 * GiB, 4 * GiB, {GiB, GiB, 0, 0, 0, 0});
    phone->setDeviceStorage(QString());
    const auto page = open();
    page->updateDevice();
    EXPECT_TRUE(page->deviceMediaStorgaeView()->isHidden());
    EXPECT_TRUE(page->deviceStorageField()->text().isEmpty());
    EXPECT_TRUE(page->deviceMediaStorgaeView()->drawPartArray().isEmpty());
}

TEST_F(classicDeviceDetail, theBarPaintsEachPartInItsColourAndRoundsTheFirstTwoPointsWider)
{
    PCMultiPartSlideView bar;
    bar.resize(602, 20);
    QList<PCDarwPartPtr> parts;
    for (int type = 1; type <= 6; ++type)
        parts.append(std::make_shared<PCDarwPart>(PCDeviceMediaItem::colorOfType(type), 1.0 / 6));
    parts.insert(3, std::make_shared<PCDarwPart>(Qt::black, 0.0));
    bar.setDrawPartArray(parts);
    const QList<QRectF> frames = PCMultiPartSlideView::partFrames(parts, QRectF(bar.rect()));
    ASSERT_EQ(frames.size(), 6);
    EXPECT_DOUBLE_EQ(frames.at(0).width(), 100.0 + 2);
    EXPECT_DOUBLE_EQ(frames.at(1).left(), 101.0);
    const QImage shot = bar.grab().toImage();
    for (int index = 0; index < 6; ++index) {
        const QPoint centre = frames.at(index).center().toPoint();
        EXPECT_EQ(shot.pixelColor(centre).rgb(), PCDeviceMediaItem::colorOfType(index + 1).rgb()) << index;
    }
    // A lone part is rounded and two points wider than its share.
    const QList<QRectF> lone = PCMultiPartSlideView::partFrames(
        {std::make_shared<PCDarwPart>(Qt::red, 0.5)}, QRectF(0, 0, 202, 20));
    ASSERT_EQ(lone.size(), 1);
    EXPECT_DOUBLE_EQ(lone.first().width(), 102.0);
    // Shares of more than the whole storage stop at the bar's end.
    const QList<QRectF> over = PCMultiPartSlideView::partFrames(
        {std::make_shared<PCDarwPart>(Qt::red, 0.75), std::make_shared<PCDarwPart>(Qt::green, 0.75),
         std::make_shared<PCDarwPart>(Qt::blue, 0.75)},
        QRectF(0, 0, 202, 20));
    ASSERT_EQ(over.size(), 2);
    EXPECT_DOUBLE_EQ(over.at(1).left(), 151.0);
    EXPECT_DOUBLE_EQ(over.at(1).right(), 201.0);
}

TEST_F(classicDeviceDetail, syncAndStopFollowThePhoneState)
{
    struct Case
    {
        qint32 state;
        qint64 progress; // the engine's, 1 before any report
        bool stopShown, stopEnabled, syncShown, syncEnabled, progressShown, preparingShown;
        const char* progressText;
    };
    const Case cases[] = {
        {4, 1, true, true, false, true, true, false, "1%"},
        {4, 100, true, false, false, true, false, false, ""},
        {2, 0, false, true, true, false, false, true, ""},
        {1, 0, false, true, true, false, false, true, ""},
        {3, 0, false, true, true, true, false, false, ""},
    };
    connectPhone(8 * GiB, 4 * GiB, {GiB, GiB, 0, 0, 0, 0});
    const auto page = open();
    for (const Case& c : cases) {
        phone->setDeviceState(c.state);
        std::optional<ProgressAtOneHundred> held;
        if (c.progress == 100) {
            // A field left over from an earlier report is emptied.
            page->deviceSyncProressField()->setText(QStringLiteral("99%"));
            held.emplace(phone);
            ASSERT_EQ(phone->syncProgress(), 100);
        }
        page->updateDevice(phone);
        if (c.progress == 100) {
            EXPECT_TRUE(page->deviceSyncProressField()->text().isEmpty());
        }
        EXPECT_EQ(!page->stopSyncingButn()->isHidden(), c.stopShown) << c.state << "/" << c.progress;
        EXPECT_EQ(page->stopSyncingButn()->isEnabled(), c.stopEnabled) << c.state << "/" << c.progress;
        EXPECT_EQ(!page->syncButn()->isHidden(), c.syncShown) << c.state;
        EXPECT_EQ(page->syncButn()->isEnabled(), c.syncEnabled) << c.state;
        EXPECT_EQ(!page->deviceSyncProressField()->isHidden(), c.progressShown) << c.state;
        EXPECT_EQ(!page->devicePrepareSyncField()->isHidden(), c.preparingShown) << c.state;
        if (c.progressShown) {
            EXPECT_EQ(page->deviceSyncProressField()->text(), QString::fromLatin1(c.progressText));
        }
    }
    // The description carries the percentage and goes back to the name
    // when the page goes.
    phone->setDeviceState(4);
    page->updateDevice(phone);
    EXPECT_EQ(phone->deviceDesc(), text("SYNCING_PERCENT").replace(QStringLiteral("%d"), QStringLiteral("1"))
                                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
    page->deactivate();
    EXPECT_EQ(phone->deviceDesc(), QStringLiteral("Zelto S1"));
}

TEST_F(classicDeviceDetail, theSyncNotificationsOfThisPhoneSwapSyncAndStop)
{
    connectPhone(8 * GiB, 4 * GiB, {GiB, GiB, 0, 0, 0, 0});
    const auto page = open();
    const auto centre = OBLNotificationCenter::defaultCenter();
    centre->post(OBLNotification::make(PCDeviceSyncStartNotification, QStringLiteral("ANOTHER-PHONE")));
    EXPECT_TRUE(page->stopSyncingButn()->isHidden());
    centre->post(OBLNotification::make(PCDeviceSyncStartNotification, kPhoneUUID));
    EXPECT_FALSE(page->stopSyncingButn()->isHidden());
    EXPECT_TRUE(page->syncButn()->isHidden());
    EXPECT_EQ(page->deviceSyncProressField()->text(), QStringLiteral("1%"));
    phone->setDeviceState(4);
    centre->post(OBLNotification::make(PCDeviceSyncProcessingNotification, kPhoneUUID));
    EXPECT_EQ(page->deviceSyncProressField()->text(), QStringLiteral("1%"));
    EXPECT_FALSE(page->stopSyncingButn()->isHidden());
    EXPECT_TRUE(page->stopSyncingButn()->isEnabled());
    auto record = std::make_shared<PCSyncDeviceRecord>();
    record->setDeviceUUID(kPhoneUUID);
    centre->post(OBLNotification::make(PCDeviceSyncFinishedNotification, record));
    EXPECT_TRUE(page->stopSyncingButn()->isHidden());
    EXPECT_TRUE(page->stopSyncingButn()->isEnabled());
    EXPECT_FALSE(page->syncButn()->isHidden());
    EXPECT_TRUE(page->deviceSyncProressField()->isHidden());
}

TEST_F(classicDeviceDetail, aReportOfOneHundredShowsItAndDisablesStopWhileItStaysShown)
{
    connectPhone(8 * GiB, 4 * GiB);
    const auto page = open();
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(PCDeviceSyncStartNotification, kPhoneUUID));
    phone->setDeviceState(4);
    const ProgressAtOneHundred held(phone);
    // The engine's own report of 100 reaches the page on the main thread.
    settleUntil([&] { return page->deviceSyncProressField()->text() == QStringLiteral("100%"); });
    EXPECT_FALSE(page->deviceSyncProressField()->isHidden());
    EXPECT_FALSE(page->stopSyncingButn()->isHidden());
    EXPECT_FALSE(page->stopSyncingButn()->isEnabled());
    EXPECT_TRUE(page->syncButn()->isHidden());
    EXPECT_EQ(phone->deviceDesc(), text("SYNCING_PERCENT").replace(QStringLiteral("%d"), QStringLiteral("100"))
                                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
}

TEST_F(classicDeviceDetail, aPhoneOfFiftyMiBMaySwitchOnOnlyTheBasicCategories)
{
    struct Case
    {
        quint64 total;
        qint32 type;
        qint64 mode;
        bool allowed;
    };
    const Case cases[] = {
        {50 * MiB, 5, 0, false},  {50 * MiB, 3, 0, true},    {50 * MiB, 6, 0, true},
        {50 * MiB, 1, 12, false}, {50 * MiB, 2, 20, false},  {50 * MiB, 1, 6, true},
        {50 * MiB + 1, 5, 0, true}, {50 * MiB + 1, 1, 12, true},
    };
    connectPhone(8 * GiB, 4 * GiB);
    const auto page = open();
    for (const Case& c : cases) {
        phone->setDeviceTotalSize(c.total);
        setMode(c.type, c.mode);
        EXPECT_EQ(page->deviceMediaCanSync(row(*phone, c.type)), c.allowed) << c.total << " type " << c.type;
    }
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_FALSE(page->deviceMediaCanSync(row(*phone, 3)));
}

TEST_F(classicDeviceDetail, syncIsRefusedWhileAnotherPhoneSyncs)
{
    connectPhone(8 * GiB, 4 * GiB);
    const auto page = open();
    auto other = std::make_shared<PCSyncDevice>();
    other->setDeviceUUID(QStringLiteral("OTHER"));
    other->setDeviceState(4);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone, other});
    const QString later = text("IDS_MediaSyncLater").replace(QStringLiteral("%@"), QString());
    presenter->answer(later, 1);
    page->sync();
    EXPECT_EQ(boxKeys(), QStringList{later});
    EXPECT_EQ(phone->deviceState(), 3);
}

TEST_F(classicDeviceDetail, syncIsRefusedWhileATaskRunsWithItsOwnTextsAsKeys)
{
    connectPhone(8 * GiB, 4 * GiB);
    const auto page = open();
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    auto held = std::make_shared<HeldTask>();
    queue->addOperation(held);
    held->gate.waitEntered();
    const QString wait = OBLLocalization::localizedString(QStringLiteral("Please wait ..."), {},
                                                          QStringLiteral("Please wait ..."));
    EXPECT_EQ(wait, QStringLiteral("Please wait ..."));
    presenter->answer(wait, 1);
    page->sync();
    held->gate.open();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(boxKeys(), QStringList{wait});
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().front().title, QStringLiteral("Unable to sync"));
    EXPECT_EQ(phone->deviceState(), 3);
}

TEST_F(classicDeviceDetail, theSyncButtonWaitsForASwitchedOnCategory)
{
    connectPhone(8 * GiB, 4 * GiB);
    const auto page = open();
    for (const PCDeviceMediaDataPtr& entry : phone->deviceMediaDataArray()) {
        PCDeviceMediaSyncOption option = entry->syncOption();
        option.setSyncON(0);
        entry->setSyncOption(option);
    }
    page->updateSyncButn();
    EXPECT_FALSE(page->syncButn()->isEnabled());
    PCDeviceMediaSyncOption option = row(*phone, 4)->syncOption();
    option.setSyncON(1);
    row(*phone, 4)->setSyncOption(option);
    page->deviceMediaSyncOption(row(*phone, 4));
    EXPECT_TRUE(page->syncButn()->isEnabled());
    EXPECT_EQ(storedOption(4).syncON(), 1);
    // The list shows gallery first.
    ASSERT_EQ(page->deviceMediaRows().size(), 6);
    EXPECT_EQ(page->deviceMediaRows().at(0)->storageType(), 2);
    EXPECT_EQ(page->deviceMediaRows().at(1)->storageType(), 1);
}

} // namespace
