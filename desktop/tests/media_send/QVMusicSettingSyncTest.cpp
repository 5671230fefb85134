// The music sync settings page, offscreen, on the pool phone: the playlist
// list, the storage rule of selected playlists, what is saved into the
// phone's deviceSync row, and the page disabled while a sync runs.
#include "MapPoolTestSupport.h"

#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCMoreMediaItem.h"
#include "QVMusicSettingSyncViewController.h"
#include "QVOBLTask.h"

#include <QElapsedTimer>

using namespace mappooltest;

namespace {

class GatedSyncTask : public QVOBLTask
{
public:
    GatedSyncTask() : QVOBLTask(200) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

} // namespace

class desktopMusicSettings : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->setDeviceTotalSize(1u << 30);
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        betaID = media->insertIntoPlaylist({}, QStringLiteral("beta"), PCMediaDatabase::defaultRootID, 0);
        alphaID = media->insertIntoPlaylist({}, QStringLiteral("Alpha"), PCMediaDatabase::defaultRootID, 0);
        page = OBLViewController::make<QVMusicSettingSyncViewController>();
    }

    void TearDown() override
    {
        page.reset();
        MapPoolTest::TearDown();
    }

    void setMusicOption(qint64 mode)
    {
        const auto music = phone->deviceMediaDataArray().first();
        auto option = music->syncOption();
        option.setSyncMode(mode);
        music->setSyncOption(option);
        music->autoRefreshSyncOption();
    }

    // The music option as saved in the phone's deviceSync row.
    PCDeviceMediaSyncOption saved()
    {
        PCSyncDevice stored;
        stored.setDeviceUUID(kPhoneUUID);
        EXPECT_TRUE(database->updateSyncDevice(stored));
        return stored.deviceMediaDataArray().first()->syncOption();
    }

    QStringList rows() const
    {
        QStringList names;
        for (const auto& item : page->playlistItems())
            names.append(item->representedObject()->groupName);
        return names;
    }

    PCSyncGroupItem* row(const QString& name) const
    {
        for (const auto& item : page->playlistItems()) {
            if (item->representedObject()->groupName == name)
                return item;
        }
        return nullptr;
    }

    QString betaID, alphaID;
    std::shared_ptr<QVMusicSettingSyncViewController> page;
};

TEST_F(desktopMusicSettings, choicesAreListedByNameAndSavedIntoThePhoneRow)
{
    page->loadSyncSectionThread();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Mum's")}));
    EXPECT_TRUE(page->lblNone()->isHidden());
    // Selected playlists off: rows cannot be changed.
    EXPECT_FALSE(row(QStringLiteral("Alpha"))->selectionChck()->isEnabled());

    page->ckbSyncPlaylist()->click();
    ASSERT_TRUE(row(QStringLiteral("Alpha"))->selectionChck()->isEnabled());
    EXPECT_TRUE(page->syncOptionCombo()->isEnabled());
    row(QStringLiteral("Alpha"))->selectionChck()->click();
    row(QStringLiteral("beta"))->selectionChck()->click();
    page->syncOptionCombo()->setCurrentIndex(1);
    page->backup();
    PCDeviceMediaSyncOption option = saved();
    EXPECT_TRUE(option.syncMode() & 0x10);
    EXPECT_EQ(option.syncExternalOption(), 1);
    EXPECT_EQ(option.syncArray(), (QVariantList{alphaID, betaID}));
    EXPECT_EQ(option.syncON(), 1);

    // Reloaded: the boxes follow the saved option; a deleted playlist drops
    // out of syncArray at the next save.
    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->executeUpdate(
        QStringLiteral("DELETE FROM musicPlaylist WHERE id = ?"), {alphaID}));
    page->loadSyncSectionThread();
    EXPECT_TRUE(page->ckbSyncPlaylist()->isChecked());
    EXPECT_EQ(page->syncOptionCombo()->currentIndex(), 1);
    EXPECT_TRUE(row(QStringLiteral("beta"))->selectionChck()->isChecked());
    row(QStringLiteral("Mum's"))->selectionChck()->click();
    EXPECT_EQ(saved().syncArray(), (QVariantList{betaID, playlistID}));
}

TEST_F(desktopMusicSettings, selectedPlaylistsNeedFiftyMebibytes)
{
    phone->setDeviceTotalSize(48u << 20);
    const QString message = OBLLocalization::localizedString(QStringLiteral("STORAGE_NO_SPACE"), {}, QLatin1String(""));
    presenter->answer(message, 1);
    page->loadSyncSectionThread();
    page->ckbSyncPlaylist()->click();
    EXPECT_FALSE(page->ckbSyncPlaylist()->isChecked());
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().title,
              OBLLocalization::localizedString(QStringLiteral("Unabletosync"), {}, QLatin1String("")));
    EXPECT_FALSE(phone->deviceMediaDataArray().first()->syncOption().syncMode() & 0x10);
    EXPECT_FALSE(saved().syncMode() & 0x10);
    // One byte short of 50 MiB is still too small; 50 MiB will do.
    phone->setDeviceTotalSize((50u << 20) - 1);
    page->ckbSyncPlaylist()->click();
    EXPECT_FALSE(page->ckbSyncPlaylist()->isChecked());
    phone->setDeviceTotalSize(50u << 20);
    page->ckbSyncPlaylist()->click();
    EXPECT_TRUE(saved().syncMode() & 0x10);
}

TEST_F(desktopMusicSettings, copyAllOffKeepsSyncOnWhenOtherModesHoldIt)
{
    setMusicOption(0x02 | 0x04 | 0x08);
    page->loadSyncSectionThread();
    ASSERT_TRUE(page->ckbImportMusic()->isChecked());
    page->ckbImportMusic()->click();
    const PCDeviceMediaSyncOption option = saved();
    EXPECT_EQ(option.syncMode(), 0x04 | 0x08);
    EXPECT_EQ(option.syncON(), 1);
    setMusicOption(0x02);
    page->loadSyncSectionThread();
    page->ckbImportMusic()->click();
    EXPECT_EQ(saved().syncON(), 0);
}

TEST_F(desktopMusicSettings, controlsRestWhileASyncRunsAndReloadAfter)
{
    setMusicOption(0x10);
    page->loadSyncSectionThread();
    ASSERT_TRUE(page->ckbImportMusic()->isEnabled());
    auto sync = std::make_shared<GatedSyncTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(sync);
    sync->gate.waitEntered();
    page->setViewShow();
    EXPECT_FALSE(page->ckbImportMusic()->isEnabled());
    EXPECT_FALSE(page->syncOptionCombo()->isEnabled());
    EXPECT_FALSE(row(QStringLiteral("Alpha"))->selectionChck()->isEnabled());

    // The sync changed the options meanwhile.
    setMusicOption(0x02 | 0x10);
    sync->gate.open();
    QElapsedTimer limit;
    limit.start();
    while (!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    page->notifySyncFinished();
    EXPECT_TRUE(page->ckbImportMusic()->isEnabled());
    EXPECT_TRUE(page->ckbImportMusic()->isChecked());
    EXPECT_TRUE(row(QStringLiteral("Alpha"))->selectionChck()->isEnabled());
}

namespace {

class RecordingCategoryDelegate : public PCMoreMediaItemDelegate
{
public:
    void moreMediaDetail(PCMoreMediaItem&) override { ++details; }
    void moreMediaSyncOption(PCMoreMediaItem&) override { ++options; }
    bool moreMediaCanSync(PCMoreMediaItem&) override { return canSync; }
    int details = 0;
    int options = 0;
    bool canSync = true;
};

} // namespace

TEST_F(desktopMusicSettings, categoryRowsFollowTheirItem)
{
    RecordingCategoryDelegate delegate;
    auto gallery = std::make_shared<PCDeviceMediaData>(2);
    gallery->setSyncEnabled(false);
    PCMoreMediaItem row(gallery, &delegate);
    row.show();
    EXPECT_EQ(row.mediaTypeField()->text(), PCMoreMediaItem::categoryName(2));
    // Disabled: no settings button, grey texts, the box cannot change.
    EXPECT_FALSE(row.mediaSettingButn()->isVisible());
    EXPECT_FALSE(row.mediaSyncChck()->isEnabled());
    EXPECT_TRUE(row.mediaTypeField()->styleSheet().contains(QStringLiteral("106")));
    gallery->setSyncEnabled(true);
    row.syncEnabledChanged();
    EXPECT_TRUE(row.mediaSettingButn()->isVisible());
    EXPECT_FALSE(row.mediaSyncDateField()->styleSheet().contains(QStringLiteral("106")));

    // Turning on asks the delegate; a refusal shows the box and turns off.
    const QString message = OBLLocalization::localizedString(QStringLiteral("STORAGE_NO_SPACE"), {}, QLatin1String(""));
    presenter->answer(message, 1);
    delegate.canSync = false;
    row.mediaSyncChck()->click();
    EXPECT_FALSE(row.mediaSyncChck()->isChecked());
    EXPECT_EQ(gallery->syncOption().syncON(), 0);
    EXPECT_EQ(delegate.options, 0);
    delegate.canSync = true;
    row.mediaSyncChck()->click();
    EXPECT_EQ(gallery->syncOption().syncON(), 1);
    EXPECT_EQ(delegate.options, 1);
    row.mediaSettingButn()->click();
    row.setSelected(true);
    EXPECT_EQ(delegate.details, 2);
    EXPECT_TRUE(PCMoreMediaItem::categoryName(7).isEmpty());
}
