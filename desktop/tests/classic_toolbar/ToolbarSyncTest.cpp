// The toolbar's sync button rule, its progress line, the backup and restore
// display with their end messages, Send's copy of the selection and the
// sync-button hint.
#include "ClassicToolbarTestSupport.h"

#include "HubrixNotifications.h"
#include "PCDevice.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceTitleButton.h"
#include "PCHoverButton.h"
#include "PCMediaSelectionCenter.h"
#include "NSImage_Utility.h"
#include "OBLTaskQueue.h"
#include "QVOBLTask.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
#include <future>

using namespace classictoolbar;

namespace {

void setRow(const PCSyncDevicePtr& phone, int index, qint64 syncON, qint64 syncMode = 0)
{
    const auto row = phone->deviceMediaDataArray().value(index);
    ASSERT_TRUE(row);
    PCDeviceMediaSyncOption option = row->syncOption();
    option.setSyncON(syncON);
    option.setSyncMode(syncMode);
    row->setSyncOption(option);
}

void postBackup(const char* name, const QString& uuid, int type, int progress)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        QString::fromLatin1(name), QVariantMap{{QStringLiteral("BackUp_DeviceUUID"), uuid},
                                               {QStringLiteral("BackUp_Type"), type},
                                               {QStringLiteral("BackUp_Progress"), progress}}));
}

QString filled(QString format, const QString& value)
{
    return format.replace(QLatin1String("%@"), value).replace(QLatin1String("%d"), value).replace(QLatin1String("%%"),
                                                                                                   QLatin1String("%"));
}

} // namespace

class ToolbarSyncTest : public ClassicToolbarTest
{
};

TEST_F(ToolbarSyncTest, theSyncButtonRule)
{
    const struct
    {
        const char* name;
        bool storage;
        int pimRow;              // -1 none, else the row switched on
        const char* importPhotos; // absent when null
        qint64 musicMode;
        bool documents;
        bool enabled;
    } cases[] = {
        {"contacts without a storage", false, 2, "0", 0, false, true},
        {"bookmarks", true, 5, "0", 0, false, true},
        {"no storage, nothing on", false, -1, "0", 0, false, false},
        {"photos never set: imported by default", true, -1, nullptr, 0, false, true},
        {"photos off, all music", true, -1, "0", 0x02, false, true},
        {"photos off, selected playlists", true, -1, "0", 0x10, false, true},
        {"photos off, documents", true, -1, "0", 0, true, true},
        {"photos off, nothing", true, -1, "0", 0x04, false, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto phone = makePhone(QStringLiteral("RULE-%1").arg(index++));
        phones = {phone};
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
        if (!c.storage)
            phone->setDeviceStorage(QString());
        const QString uuid = phone->deviceUUID();
        if (c.importPhotos)
            OBLUserDefaults::setObject(uuid + QStringLiteral("ImportAllPhotos"), QString::fromLatin1(c.importPhotos) == "1");
        if (c.pimRow >= 0)
            setRow(phone, c.pimRow, 1);
        setRow(phone, 0, 0, c.musicMode);
        setRow(phone, 4, c.documents ? 1 : 0);
        toolbar->deviceDetected(phone);
        toolbar->updateSyncState();
        EXPECT_EQ(toolbar->syncButn()->isEnabled(), c.enabled);
        EXPECT_EQ(toolbar->syncButn()->toolTip().isEmpty(), !c.enabled);
        if (!c.importPhotos && c.storage) {
            EXPECT_TRUE(OBLUserDefaults::objectForKey(uuid + QStringLiteral("ImportAllPhotos")).toBool());
            EXPECT_TRUE(OBLUserDefaults::objectForKey(uuid + QStringLiteral("ImportPhotosToiPhoto")).toBool());
            EXPECT_FALSE(OBLUserDefaults::objectForKey(uuid + QStringLiteral("DeleteImportedPhotos")).toBool());
        }
        toolbar->deviceVanished(phone);
    }
    EXPECT_FALSE(toolbar->isShowingToolTip()) << "updateSyncState never shows the hint";
}

// What the strip draws in the sync and stop buttons' place: the button of
// the work state, in the picture of its rule's outcome.
TEST_F(ToolbarSyncTest, theSyncPlaceShowsTheButtonOfItsStateInItsLook)
{
    enum Work { Idle, Syncing, SyncEnded };
    const struct
    {
        const char* name;
        bool nothingToSync;
        Work work;
        bool syncShown;
        bool enabled;
        const char* picture;
    } cases[] = {
        {"a new phone: its photos imported by default", false, Idle, true, true, "sync_btn"},
        {"nothing to sync", true, Idle, true, false, "sync_btn_disable"},
        {"a sync running", false, Syncing, false, false, "sync_btn_stop"},
        {"the sync ended", false, SyncEnded, true, true, "sync_btn"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = imageNamed_2(QString::fromLatin1(c.picture));
        ASSERT_FALSE(picture.isNull()) << "the artwork holds " << c.picture;
        const auto phone = makePhone(QStringLiteral("LOOK-%1").arg(index++));
        phones = {phone};
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
        if (c.nothingToSync) {
            OBLUserDefaults::setObject(phone->deviceUUID() + QStringLiteral("ImportAllPhotos"), false);
            setRow(phone, 0, 0, 0);
            setRow(phone, 4, 0);
        }
        connect(phone);
        if (c.work != Idle)
            toolbar->syncStarted(phone->deviceUUID());
        if (c.work == SyncEnded)
            toolbar->syncFinished(phone->deviceUUID());

        PCHoverButton* sync = toolbar->syncButn();
        PCHoverButton* stop = toolbar->stopSyncingButn();
        EXPECT_EQ(sync->isVisibleTo(toolbar->view()), c.syncShown);
        EXPECT_EQ(stop->isVisibleTo(toolbar->view()), !c.syncShown);
        if (c.syncShown) {
            EXPECT_EQ(sync->isEnabled(), c.enabled);
        }
        QWidget* shown = c.syncShown ? static_cast<QWidget*>(sync) : stop;
        // The picture's ink (its opaque pixels are of one colour) is the
        // colour the button's area draws farthest from its ground.
        QRgb pictureInk = 0;
        for (int y = 0; y < picture.height() && !pictureInk; ++y)
            for (int x = 0; x < picture.width() && !pictureInk; ++x)
                if (qAlpha(picture.pixel(x, y)) == 255)
                    pictureInk = picture.pixel(x, y);
        const QImage area = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb ground = area.pixel(0, 0);
        QRgb ink = ground;
        int farthest = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QRgb c = area.pixel(x, y);
                const int distance = std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground))
                    + std::abs(qBlue(c) - qBlue(ground));
                if (distance > farthest) {
                    farthest = distance;
                    ink = c;
                }
            }
        EXPECT_EQ(ink & 0xffffff, pictureInk & 0xffffff);
        toolbar->deviceVanished(phone);
    }
}

TEST_F(ToolbarSyncTest, syncProgressAndEnd)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    connect(phone);
    PostCounter removed(PC_NOTIFICATION_REMOVE_MESSAGEBODY);
    phone->setDeviceState(4); // as the engine marks a full sync
    toolbar->syncStarted(phone->deviceUUID());
    EXPECT_TRUE(toolbar->isSync());
    EXPECT_TRUE(toolbar->stopSyncingButn()->isVisibleTo(toolbar->view()));
    EXPECT_FALSE(toolbar->syncButn()->isVisibleTo(toolbar->view()));
    EXPECT_EQ(toolbar->deviceSyncProressField()->text(), text("DEVICE_SYNC") + QStringLiteral(":1%"));
    // The engine reports no progress yet: the name shows 1, the line the engine's figure.
    toolbar->syncProcessing(phone->deviceUUID());
    EXPECT_EQ(toolbar->deviceNameTitle(), filled(text("SYNCING_PERCENT"), QStringLiteral("1")));
    EXPECT_FALSE(toolbar->deviceNameTitle().contains(QLatin1Char('%')) && text("SYNCING_PERCENT").isEmpty());

    // A sync ending for another phone clears the flag but leaves the buttons.
    toolbar->syncFinished(QStringLiteral("ANOTHER"));
    EXPECT_FALSE(toolbar->isSync());
    EXPECT_EQ(removed.count.load(), 1);
    EXPECT_TRUE(toolbar->stopSyncingButn()->isVisibleTo(toolbar->view()));
    EXPECT_EQ(window.gracenote, 1);

    toolbar->syncStarted(phone->deviceUUID());
    toolbar->syncFailed(phone->deviceUUID());
    EXPECT_FALSE(toolbar->stopSyncingButn()->isVisibleTo(toolbar->view()));
    EXPECT_TRUE(toolbar->syncButn()->isVisibleTo(toolbar->view()));
    EXPECT_TRUE(toolbar->deviceNameButton()->isVisibleTo(toolbar->view()));
    EXPECT_EQ(window.gracenote, 1) << "a failed sync starts no tag lookups";
    EXPECT_EQ(removed.count.load(), 2);

    // A transfer's notifications are passed over once.
    toolbar->syncTransfer();
    toolbar->syncStarted(phone->deviceUUID());
    EXPECT_FALSE(toolbar->isSync());
    toolbar->syncFinished(phone->deviceUUID());
    EXPECT_EQ(removed.count.load(), 3);
    toolbar->syncStarted(phone->deviceUUID());
    EXPECT_TRUE(toolbar->isSync());
    toolbar->syncFinished(phone->deviceUUID());
}

// The name button shows "Syncing n%" while a sync runs and the phone's
// name again once it has ended, however it ended, also when the engine's
// last report (sent from its worker) reaches the main thread after the end.
TEST_F(ToolbarSyncTest, thePhonesNameComesBackWhenASyncEnds)
{
    // A cancelled sync ends as a finished one with the cancel's code.
    enum End { Finished, Failed };
    const struct
    {
        const char* name;
        End end;
        bool lateReport;
    } cases[] = {
        {"finished", Finished, false},
        {"failed", Failed, false},
        {"finished, the last report after the end", Finished, true},
        {"failed, the last report after the end", Failed, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto phone = makePhone(QStringLiteral("NAME-%1").arg(index++));
        const QString name = phone->deviceName();
        connect(phone);
        ASSERT_EQ(toolbar->deviceNameTitle(), name);
        phone->setDeviceState(4);
        toolbar->syncStarted(phone->deviceUUID());
        toolbar->syncProcessing(phone->deviceUUID());
        const qint64 shown = std::clamp<qint64>(phone->syncProgress(), 1, 100);
        EXPECT_EQ(toolbar->deviceNameTitle(), filled(text("SYNCING_PERCENT"), QString::number(shown)));
        // The engine marks the phone mounted again before it tells the end.
        phone->setDeviceState(3);
        if (c.end == Failed)
            toolbar->syncFailed(phone->deviceUUID());
        else
            toolbar->syncFinished(phone->deviceUUID());
        if (c.lateReport)
            toolbar->syncProcessing(phone->deviceUUID());
        settle();
        EXPECT_EQ(toolbar->deviceNameTitle(), name);
        EXPECT_EQ(toolbar->deviceNameButton()->drawnText(), name);
        EXPECT_EQ(toolbar->deviceNameButton()->toolTip(), name);
        EXPECT_EQ(phone->deviceDesc(), name);
        EXPECT_TRUE(toolbar->deviceNameButton()->isVisibleTo(toolbar->view()));
        toolbar->deviceVanished(phone);
        unlist(phone);
    }
}

TEST_F(ToolbarSyncTest, sendDropsTheItemsOnThePhoneFromItsCopyOnly)
{
    makePhone(QStringLiteral("PHONE-A"));
    QList<QPair<QString, QVariantList>> sent;
    PCMediaToolbarViewController::setMediaSender(
        [&](const QString& kind, const QVariantList& media, const QString& uuid) {
            sent.append({kind + QLatin1Char(' ') + uuid, media});
        });
    auto item = [](const char* id, int status) {
        return QVariant(QVariantMap{{QStringLiteral("PC_Media_ID"), QString::fromLatin1(id)},
                                    {QStringLiteral("PC_Media_Map_Status"), status}});
    };
    const QVariantList selection{item("a", 0), item("b", 1), item("c", 1), item("d", 0)};
    const auto centre = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    centre->setSelectedMedia(selection);
    centre->setIsMediaSelected(true);
    centre->setIsGroup(false);
    toolbar->showToolsView(1, 0);
    toolbar->sendMedia();
    EXPECT_TRUE(sent.isEmpty()) << "on the next pass";
    settle();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().first, QStringLiteral("music PHONE-A"));
    EXPECT_EQ(sent.first().second, (QVariantList{item("a", 0), item("d", 0)}));
    EXPECT_EQ(centre->selectedMedia(), selection);

    centre->setIsGroup(true);
    toolbar->showToolsView(0, 3);
    toolbar->sendMediaAsync();
    toolbar->showToolsView(7, 0);
    toolbar->sendMediaAsync();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().first, QStringLiteral("galleryGroup PHONE-A"));
    centre->clearSelection();
    centre->setIsGroup(false);
}

TEST_F(ToolbarSyncTest, backupStartProgressAndTheEndMessageByPasswordChange)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    connect(phone);
    const QString model = phone->device()->deviceModel();
    const struct
    {
        int barType;
        int backupType;
        const char* title;
        QString body;
    } cases[] = {
        {0, 1, "Backup_Succeed_Title", filled(text("Backup_Succeed_Body"), model)},
        {1, 1, "Backup_Password_Removed", text("Backup_Password_Removed_Body")},
        {2, 1, "Backup_Password_set", text("Backup_Password_set_body")},
        {3, 1, "Backup_Password_Change", text("Backup_Password_Change_Body")},
        {0, 2, "Restore_Succeed_Title", filled(text("Restore_Succeed_Body"), model)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        presenter = OBLScriptedPresenter::install();
        toolbar->showBARChangePasswordType(c.barType);
        postBackup(PC_NOTIFICATION_BACKUP_SATRT, phone->deviceUUID(), c.backupType, 1);
        EXPECT_EQ(toolbar->backupType(), c.backupType);
        EXPECT_TRUE(toolbar->stopSyncingButn()->isVisibleTo(toolbar->view()));
        EXPECT_EQ(toolbar->stopSyncingButn()->toolTip(), text(c.backupType == 2 ? "APP_STOP_RESTORE" : "APP_STOP_BACKUP"));
        postBackup(PC_NOTIFICATION_BACKUP_PROCESSING, phone->deviceUUID(), c.backupType, 100);
        EXPECT_EQ(toolbar->deviceSyncProressField()->text(),
                  filled(text(c.backupType == 2 ? "Restoing_Percentage" : "Backuping_Percentage"), QStringLiteral("100")));
        EXPECT_FALSE(toolbar->stopSyncingButn()->isEnabled());
        presenter->answer(c.body, 1);
        postBackup(PC_NOTIFICATION_BACKUP_FINISHED, phone->deviceUUID(), c.backupType, 100);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes().front().title, text(c.title));
        EXPECT_EQ(toolbar->backupType(), 0);
        EXPECT_TRUE(toolbar->syncButn()->isVisibleTo(toolbar->view()));
        EXPECT_EQ(toolbar->stopSyncingButn()->toolTip(), text("APP_STOP_SYNC"));
    }
}

TEST_F(ToolbarSyncTest, aFailureAfterAConfirmedCancelIsSilentAndAnUnplugToldOnce)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    connect(phone);
    int cancels = 0;
    PCMediaToolbarViewController::setBackupCancel([&] { ++cancels; });
    postBackup(PC_NOTIFICATION_BACKUP_SATRT, phone->deviceUUID(), 1, 1);
    presenter->answer(text("Backup_Cancel_Body"), 1);
    toolbar->stopSync();
    EXPECT_EQ(cancels, 1);
    postBackup(PC_NOTIFICATION_BACKUP_FAILED, phone->deviceUUID(), 1, 0);
    ASSERT_EQ(boxes().size(), 1u) << "only the cancel question";
    EXPECT_EQ(boxes().front().title, text("Backup_Cancel_Title"));

    // Unplugged during a restore: the disconnect message once, the engine's
    // failure after it silent.
    presenter = OBLScriptedPresenter::install();
    connect(phone);
    postBackup(PC_NOTIFICATION_BACKUP_SATRT, phone->deviceUUID(), 2, 1);
    presenter->answer(text("Restore_Failed_Disconnect_Body"), 1);
    unlist(phone);
    toolbar->deviceVanished(phone);
    settle();
    postBackup(PC_NOTIFICATION_BACKUP_FAILED, phone->deviceUUID(), 2, 0);
    const auto other = makePhone(QStringLiteral("PHONE-B"));
    toolbar->deviceDetected(other);
    toolbar->deviceVanished(other);
    settle();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front().title, text("Backup_Restore_Failed_Disconnect_Title"));
    EXPECT_EQ(toolbar->backupType(), 0);
}

TEST_F(ToolbarSyncTest, theHintShowsThreeTimesPerPhoneOncePerConnection)
{
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    const QString countKey = QStringLiteral("PHONE-APopupToolTipCount");
    int shown = 0;
    for (int connection = 0; connection < 5; ++connection) {
        SCOPED_TRACE(connection);
        connect(phone);
        for (int ask = 0; ask < 2; ++ask) {
            toolbar->updateSyncButn(true);
            if (toolbar->isShowingToolTip()) {
                ++shown;
                // Gone after 3 s on the clock.
                clock->advance(std::chrono::milliseconds(2900));
                settle();
                EXPECT_TRUE(toolbar->isShowingToolTip());
                clock->advance(std::chrono::milliseconds(200));
                settle();
                EXPECT_FALSE(toolbar->isShowingToolTip());
            }
        }
        toolbar->deviceVanished(phone);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(OBLUserDefaults::objectForKey(countKey).toInt(), 3);
}

// Sync while a send runs: the refusal names what is being sent, as nothing
// else in the window may.
TEST_F(ToolbarSyncTest, syncWhileASendRunsNamesWhatIsBeingSent)
{
    class SendingTask : public QVOBLTask
    {
    public:
        SendingTask() : QVOBLTask(TaskTypeSendToPhone) {}
        QString taskDescription() const override { return QStringLiteral("Sending \u201cbeach.jpg\u201d."); }
        std::promise<void> started;
        std::promise<void> release;

    protected:
        void main() override
        {
            started.set_value();
            release.get_future().wait();
        }
    };
    const auto phone = makePhone(QStringLiteral("SENDING-1"));
    phones = {phone};
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
    toolbar->deviceDetected(phone);
    const auto task = std::make_shared<SendingTask>();
    std::future<void> started = task->started.get_future();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
    started.wait();

    const QString busy = text("Wait_send_phone").replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
    presenter->answer(busy + QStringLiteral("\n\nSending \u201cbeach.jpg\u201d."), 1);
    toolbar->sync();
    task->release.set_value();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(boxTitles(), QStringList{text("Unabletosync")});
    EXPECT_EQ(boxTexts(), QStringList{busy + QStringLiteral("\n\nSending \u201cbeach.jpg\u201d.")});
}

// A sync reports with every step: its line and the phone's name (in the
// window's title button) are painted with the event loop's next turn, once
// for many reports, never at once by each (a paint forced at once waits for
// the X server).
TEST_F(ToolbarSyncTest, aSyncsReportsArePaintedWithTheEventLoopsNextTurn)
{
    class PaintCount : public QObject
    {
    public:
        explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
        int paints = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    const auto phone = makePhone(QStringLiteral("PHONE-A"));
    connect(phone);
    phone->setDeviceState(4);
    toolbar->syncStarted(phone->deviceUUID());
    PCDeviceTitleButton title;
    title.resize(200, 24);
    title.show();
    settle();
    ASSERT_TRUE(toolbar->deviceSyncProressField()->isVisible());
    PaintCount line(toolbar->deviceSyncProressField());
    PaintCount name(&title);
    for (int report = 0; report < 20; ++report) {
        toolbar->syncProcessing(phone->deviceUUID());
        title.setTitle(phone->deviceDesc());
    }
    EXPECT_EQ(line.paints, 0) << "the line was painted at once";
    EXPECT_EQ(name.paints, 0) << "the name was painted at once";
    settle();
    for (const int paints : {line.paints, name.paints}) {
        EXPECT_GE(paints, 1);
        EXPECT_LT(paints, 20);
    }
}
