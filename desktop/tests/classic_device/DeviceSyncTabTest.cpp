// The device panel and its Sync tab: the tab shown at each activation, the
// settings pages opened from the detail page and left through Back, a
// starting sync closing them, and the music and gallery settings written
// to the phone's sync database.
#include "DeviceTabTestSupport.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCalendarSyncSettingViewController.h"
#include "PCDeviceDetailViewController.h"
#include "PCDeviceSyncViewController.h"
#include "PCDeviceViewController.h"
#include "PCGallerySyncSettingViewController.h"
#include "PCMusicSyncSettingViewController.h"

#include <QCheckBox>

using namespace devicetab;

namespace {

class classicDeviceSyncTab : public DeviceTabTest
{
protected:
    void TearDown() override
    {
        if (panel)
            panel->deactivate();
        panel.reset();
        DeviceTabTest::TearDown();
    }
    PCDeviceSyncViewController* openPanel()
    {
        panel = OBLViewController::make<PCDeviceViewController>();
        panel->view()->resize(800, 600);
        panel->activate();
        return panel->deviceSyncViewController();
    }
    static QString makePlaylist(const QString& name)
    {
        return PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(QString(), name,
                                                                            PCMediaDatabase::defaultRootID, 0);
    }

    std::shared_ptr<PCDeviceViewController> panel;
};

TEST_F(classicDeviceSyncTab, everyActivationShowsTheSyncTabsDetailPage)
{
    connectPhone(8 * GiB, 4 * GiB);
    PCDeviceSyncViewController* tab = openPanel();
    ASSERT_TRUE(tab);
    EXPECT_EQ(panel->activeDeviceViewController(), tab);
    EXPECT_EQ(tab->activeViewController(), tab->deviceDetailViewController());
    EXPECT_EQ(panel->syncButn()->controlState(), 1);
    EXPECT_TRUE(panel->galleryButn()->isHidden());
    EXPECT_TRUE(panel->musicButn()->isHidden());
    panel->edit(panel->editButn());
    EXPECT_EQ(panel->activeDeviceViewController(), panel->deviceSettingViewController());
    EXPECT_EQ(panel->editButn()->controlState(), 1);
    panel->deactivate();
    EXPECT_FALSE(panel->deviceSyncViewController());
    panel->activate();
    EXPECT_EQ(panel->activeDeviceViewController(), panel->deviceSyncViewController());
    EXPECT_EQ(panel->editButn()->controlState(), 0);
    EXPECT_TRUE(panel->deviceSyncViewController()->deviceDetailViewController()->isActive());
}

TEST_F(classicDeviceSyncTab, theTitleAndTabsShareOneFontAndOnlyTheShownTabIsLit)
{
    connectPhone(8 * GiB, 4 * GiB);
    openPanel();
    panel->view()->show();
    QCoreApplication::processEvents();
    const QList<PCTitleButton*> row{panel->titleButn(), panel->syncButn(), panel->editButn()};
    const QFont font = panel->titleButn()->attributedTitle().font.value_or(QFont());
    for (PCTitleButton* button : row) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->attributedTitle().font.value_or(QFont()), font);
    }
    // Side by side in the header band, none over another.
    QList<QRect> frames;
    for (PCTitleButton* button : row)
        frames.append(QRect(button->mapTo(panel->view(), QPoint(0, 0)), button->size()));
    for (qsizetype i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames.at(i - 1).right(), frames.at(i).left()) << i;

    const auto lit = [&] {
        QList<PCTitleButton*> on;
        for (PCTitleButton* button : row)
            if (button->attributedTitle().colour == PCTitleButton::defaultHighlightColor())
                on.append(button);
        return on;
    };
    EXPECT_EQ(lit(), QList<PCTitleButton*>{panel->syncButn()});
    panel->edit(panel->editButn());
    ASSERT_EQ(panel->activeDeviceViewController(), panel->deviceSettingViewController());
    EXPECT_EQ(lit(), QList<PCTitleButton*>{panel->editButn()});
    panel->title();
    EXPECT_EQ(lit(), QList<PCTitleButton*>{panel->editButn()});
    panel->sync();
    EXPECT_EQ(lit(), QList<PCTitleButton*>{panel->syncButn()});

    // The panel as it now reads, kept beside the test program.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(panel->view()->grab().save(folder + QStringLiteral("/classic_device_panel_tabs.png")));
}

TEST_F(classicDeviceSyncTab, editWithoutAMountedPhoneRefusesAndResetsItsButton)
{
    connectPhone(8 * GiB, 4 * GiB);
    PCDeviceSyncViewController* tab = openPanel();
    phone->setDeviceState(2);
    panel->editButn()->setState(1);
    panel->edit(panel->editButn());
    EXPECT_EQ(panel->editButn()->controlState(), 0);
    EXPECT_EQ(panel->activeDeviceViewController(), tab);
    EXPECT_FALSE(panel->deviceSettingViewController());
}

TEST_F(classicDeviceSyncTab, theSettingsPagesOpenByTypeOnlyFromTheDetailPage)
{
    connectPhone(8 * GiB, 4 * GiB);
    PCDeviceSyncViewController* tab = openPanel();
    auto migration = std::make_shared<PCDeviceMediaData>(7);
    tab->deviceMediaDetail(migration);
    EXPECT_EQ(tab->activeViewController(), tab->deviceDetailViewController());
    tab->deviceMediaDetail(row(*phone, 2));
    ASSERT_TRUE(tab->gallerySyncSettingViewController());
    EXPECT_EQ(tab->activeViewController(), tab->gallerySyncSettingViewController());
    EXPECT_TRUE(tab->deviceDetailViewController()->view()->isHidden());
    // While a settings page shows, another is not opened.
    tab->deviceMediaDetail(row(*phone, 4));
    EXPECT_FALSE(tab->calendarSyncSettingViewController());
    // sync: on the shown Sync tab goes back to the detail page.
    panel->sync();
    EXPECT_FALSE(tab->gallerySyncSettingViewController());
    EXPECT_EQ(tab->activeViewController(), tab->deviceDetailViewController());
    EXPECT_FALSE(PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
}

TEST_F(classicDeviceSyncTab, musicSettingsDoneReturnsThroughBackWithTheChosenPlaylists)
{
    const QString first = makePlaylist(QStringLiteral("Alpha"));
    const QString second = makePlaylist(QStringLiteral("Beta"));
    const QString third = makePlaylist(QStringLiteral("Gamma"));
    connectPhone(8 * GiB, 4 * GiB);
    setMode(1, 12);
    PCDeviceSyncViewController* tab = openPanel();
    tab->deviceMediaDetail(row(*phone, 1));
    PCMusicSyncSettingViewController* music = tab->musicSyncSettingViewController();
    ASSERT_TRUE(music);
    EXPECT_TRUE(PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
    // Mode 12: sync on, import off, all music, the playlists unusable.
    EXPECT_EQ(music->syncChck()->state(), 1);
    EXPECT_EQ(music->importChck()->state(), 0);
    EXPECT_EQ(music->allMusic()->state(), 1);
    ASSERT_EQ(music->groups().size(), 3);
    for (const PCSyncGroupPtr& group : music->groups())
        EXPECT_FALSE(group->groupEnabled);

    music->selectedPlaylist()->setState(1);
    music->selected();
    QStringList chosen;
    for (qsizetype index = 0; index < music->groups().size(); ++index) {
        const PCSyncGroupPtr& group = music->groups().at(index);
        if (group->groupUUID == third)
            continue;
        ASSERT_TRUE(music->itemOf(index));
        music->itemOf(index)->selectionChck()->click();
        chosen.append(group->groupUUID);
    }
    music->okButn()->click();

    EXPECT_EQ(tab->activeViewController(), tab->deviceDetailViewController());
    EXPECT_FALSE(tab->deviceDetailViewController()->view()->isHidden());
    EXPECT_TRUE(music->view()->isHidden());
    const PCDeviceMediaSyncOption stored = storedOption(1);
    EXPECT_EQ(stored.syncMode(), 20);
    EXPECT_EQ(stored.syncON(), 1);
    QStringList storedIDs;
    for (const QVariant& id : stored.syncArray())
        storedIDs.append(id.toString());
    EXPECT_EQ(storedIDs, chosen);
    EXPECT_TRUE(storedIDs.contains(first) && storedIDs.contains(second));
}

TEST_F(classicDeviceSyncTab, musicRadioChangesAloneAreWrittenWhenThePageGoes)
{
    makePlaylist(QStringLiteral("Alpha"));
    connectPhone(8 * GiB, 4 * GiB);
    setMode(1, 20);
    PCDeviceSyncViewController* tab = openPanel();
    tab->deviceMediaDetail(row(*phone, 1));
    PCMusicSyncSettingViewController* music = tab->musicSyncSettingViewController();
    ASSERT_TRUE(music);
    music->allMusic()->setState(1);
    music->all();
    EXPECT_TRUE(music->isAdjusted());
    panel->deactivate();
    EXPECT_EQ(storedOption(1).syncMode(), 12);
}

TEST_F(classicDeviceSyncTab, syncOnAndOffDecideTheSwitchAndASmallPhoneRefusesIt)
{
    struct Case
    {
        int importState, syncState;
        qint64 syncON;
    };
    connectPhone(8 * GiB, 4 * GiB);
    setMode(1, 12);
    PCDeviceSyncViewController* tab = openPanel();
    tab->deviceMediaDetail(row(*phone, 1));
    PCMusicSyncSettingViewController* music = tab->musicSyncSettingViewController();
    ASSERT_TRUE(music);
    for (const Case& c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{0, 1, 1}}) {
        music->syncChck()->setState(c.syncState);
        music->sync();
        music->importChck()->setState(c.importState);
        music->import();
        EXPECT_EQ(storedOption(1).syncON(), c.syncON) << c.importState << c.syncState;
    }
    // 32 MB of storage: the box is refused and stays off.
    phone->setDeviceTotalSize(32 * MiB);
    const QString noSpace = text("STORAGE_NO_SPACE");
    presenter->answer(noSpace, 1);
    music->syncChck()->setState(1);
    music->sync();
    EXPECT_EQ(music->syncChck()->state(), 0);
    EXPECT_EQ(boxKeys(), QStringList{noSpace});
}

TEST_F(classicDeviceSyncTab, aStartingSyncClosesTheCalendarPage)
{
    connectPhone(8 * GiB, 4 * GiB);
    PCDeviceSyncViewController* tab = openPanel();
    tab->deviceMediaDetail(row(*phone, 4));
    ASSERT_TRUE(tab->calendarSyncSettingViewController());
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(PCDeviceSyncStartNotification, kPhoneUUID));
    EXPECT_FALSE(tab->calendarSyncSettingViewController());
    EXPECT_EQ(tab->activeViewController(), tab->deviceDetailViewController());
    EXPECT_FALSE(tab->deviceDetailViewController()->view()->isHidden());
    EXPECT_FALSE(PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
}

TEST_F(classicDeviceSyncTab, theGalleryListLeavesOutThePhonesAlbumAndEmptyAlbums)
{
    connectPhone(8 * GiB, 4 * GiB);
    setMode(2, 4 | 16);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->buildPhotoAlbumTable());
    struct Album
    {
        const char* id;
        const char* name;
        int photos;
    };
    for (const Album& album : {Album{"ALBUM-FULL", "Holidays", 2}, Album{"ALBUM-EMPTY", "Empty", 0},
                               Album{"CLASSIC-DEVICE-1", "The phone", 3}, Album{"ALBUM-ONE", "Cats", 1}}) {
        ASSERT_TRUE(media->createPhotoAlbum(QString::fromLatin1(album.name), QString::fromLatin1(album.id), 0,
                                            QStringLiteral("/pictures/") + QString::fromLatin1(album.name)));
        for (int photo = 0; photo < album.photos; ++photo)
            ASSERT_TRUE(media->insertPhotoAlbumIDs(QStringLiteral("%1-%2").arg(QString::fromLatin1(album.id)).arg(photo),
                                                   QStringLiteral("p.jpg"), QString::fromLatin1(album.id)));
    }
    PCDeviceSyncViewController* tab = openPanel();
    tab->deviceMediaDetail(row(*phone, 2));
    PCGallerySyncSettingViewController* gallery = tab->gallerySyncSettingViewController();
    ASSERT_TRUE(gallery);
    QStringList listed;
    for (const PCSyncGroupPtr& group : gallery->groups())
        listed.append(group->groupUUID);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ALBUM-FULL"), QStringLiteral("ALBUM-ONE")}));
    // Selected albums: every box usable; ticking one writes it at once.
    for (const PCSyncGroupPtr& group : gallery->groups())
        EXPECT_TRUE(group->groupEnabled);
    ASSERT_TRUE(gallery->itemOf(0));
    gallery->itemOf(0)->selectionChck()->click();
    const PCDeviceMediaSyncOption stored = storedOption(2);
    ASSERT_EQ(stored.syncArray().size(), 1);
    EXPECT_EQ(stored.syncArray().first().toString(), gallery->groups().first()->groupUUID);
    EXPECT_EQ(stored.syncMode(), 20);
}

} // namespace
