// The music settings page's own controls on a phone with a real sync
// database: the sync section read from the music option, the storage rule
// of selected playlists at 50 MiB, what is saved, the section greyed when
// the phone goes, and the iTunes music folder from a fixture library.
#include "LibrarySettingsTestSupport.h"

#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "OBLLocalization.h"
#include "PCITunesLibraryHelper.h"
#include "PCMediaDatabase.h"
#include "PCMusicSettingsViewController.h"
#include "PropertyList.h"

#include <QCheckBox>
#include <QUrl>

using namespace librarysettingstest;

namespace {

using Music = PCMusicSettingsViewController;

const QString kPhoneUUID = QStringLiteral("MUSIC-PHONE-1");

class musicSettingsPage : public LibrarySettingsTest
{
protected:
    void SetUp() override
    {
        LibrarySettingsTest::SetUp();
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        rockID = media->insertIntoPlaylist({}, QStringLiteral("Rock"), PCMediaDatabase::defaultRootID, 0);
        jazzID = media->insertIntoPlaylist({}, QStringLiteral("Jazz"), PCMediaDatabase::defaultRootID, 0);
        folkID = media->insertIntoPlaylist({}, QStringLiteral("Folk"), PCMediaDatabase::defaultRootID, 0);
    }
    static void setMusicOption(const PCSyncDevicePtr& phone, qint64 mode, const QVariantList& ids)
    {
        const auto music = phone->deviceMediaDataArray().first();
        auto option = music->syncOption();
        option.setSyncMode(mode);
        option.setSyncArray(ids);
        music->setSyncOption(option);
        music->autoRefreshSyncOption();
    }
    // The music option as the phone's sync database holds it.
    static PCDeviceMediaSyncOption saved()
    {
        PCSyncDevice stored;
        stored.setDeviceUUID(kPhoneUUID);
        EXPECT_TRUE(PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID)->updateSyncDevice(stored));
        return stored.deviceMediaDataArray().first()->syncOption();
    }
    static QCheckBox* rowBox(const Music& page, const QString& id)
    {
        for (const auto& item : page.playlistItems()) {
            if (item->representedObject()->groupUUID == id)
                return item->selectionChck();
        }
        return nullptr;
    }
    static void click(PCStdCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    QString rockID, jazzID, folkID;
};

TEST_F(musicSettingsPage, modeEighteenWithTwoPlaylistsShowsBothBoxesOnAndExactlyThoseRows)
{
    const auto phone = connectPhone(kPhoneUUID);
    setMusicOption(phone, 18, {rockID, folkID});
    const auto page = openPage<Music>();
    page->activate();
    EXPECT_FALSE(page->syncView()->isHidden());
    EXPECT_EQ(page->settingView()->height(), Music::settingHeightWithPhone);
    EXPECT_EQ(page->copyFromPhoneButn()->state(), 1);
    EXPECT_EQ(page->selectedPlaylistButn()->state(), 1);
    EXPECT_TRUE(page->syncOptionCombo()->isEnabled());
    EXPECT_TRUE(page->isListSelectable());
    ASSERT_EQ(page->playlistItems().size(), 3);
    EXPECT_TRUE(rowBox(*page, rockID)->isChecked());
    EXPECT_TRUE(rowBox(*page, folkID)->isChecked());
    EXPECT_FALSE(rowBox(*page, jazzID)->isChecked());
    EXPECT_TRUE(rowBox(*page, jazzID)->isEnabled());

    // Selecting a row saves it and tells the sync button 3; the conflict
    // choice is saved as its index.
    rowBox(*page, jazzID)->click();
    EXPECT_EQ(buttonStates().last(), 3);
    page->syncOptionCombo()->selectItemAtIndex(1);
    page->conflict();
    PCDeviceMediaSyncOption option = saved();
    EXPECT_EQ(option.syncMode() & 0x12, 0x12);
    EXPECT_EQ(option.syncExternalOption(), 1);
    EXPECT_EQ(option.syncArray(), (QVariantList{rockID, jazzID, folkID}));

    // Off: the rows keep their states but are disabled; the saved list stays.
    click(page->selectedPlaylistButn());
    EXPECT_FALSE(rowBox(*page, rockID)->isEnabled());
    EXPECT_TRUE(rowBox(*page, rockID)->isChecked());
    EXPECT_FALSE(page->syncOptionCombo()->isEnabled());
    option = saved();
    EXPECT_EQ(option.syncMode() & 0x10, 0);
    EXPECT_EQ(option.syncMode() & 0x02, 0x02);
    EXPECT_EQ(option.syncArray().size(), 3);

    // The phone goes: the section hides and every control is disabled.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    page->disableAssociatedWithSync();
    EXPECT_TRUE(page->syncView()->isHidden());
    EXPECT_FALSE(page->copyFromPhoneButn()->isEnabled());
    EXPECT_FALSE(rowBox(*page, rockID)->isEnabled());
}

TEST_F(musicSettingsPage, selectedPlaylistsNeedFiftyMebibytesOfPhoneStorage)
{
    const struct
    {
        quint64 totalSize;
        bool accepted;
    } cases[] = {{52428799, false}, {52428800, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalSize);
        const auto phone = connectPhone(kPhoneUUID, c.totalSize);
        setMusicOption(phone, 0, {});
        const auto page = openPage<Music>();
        page->activate();
        const QString refusal = OBLLocalization::localizedString(QStringLiteral("STORAGE_NO_SPACE"));
        presenter->answer(refusal, 1);
        const int refusals = requests(refusal);
        click(page->selectedPlaylistButn());
        EXPECT_EQ(requests(refusal), refusals + (c.accepted ? 0 : 1));
        EXPECT_EQ(page->selectedPlaylistButn()->state(), c.accepted ? 1 : 0);
        EXPECT_EQ(page->syncOptionCombo()->isEnabled(), c.accepted);
        EXPECT_EQ((saved().syncMode() & 0x10) != 0, c.accepted);
    }
}

TEST_F(musicSettingsPage, iTunesMusicFolderWithoutAMusicSubfolderIsThatFolderWithoutItsSlash)
{
    EXPECT_TRUE(Music::getiTunesPath().isEmpty());
    {
        const auto page = openPage<Music>();
        EXPECT_TRUE(page->iTunesButn()->isHidden());
    }
    // The library file and the iApps preference that names it.
    const QString library = folder(QStringLiteral("Lib"));
    OBLUserDefaults::setObject(PCITunesLibraryHelper::libraryFolderKey, library);
    QDir().mkpath(library + QStringLiteral("/Preferences"));
    const QString file = library + QStringLiteral("/iTunes Library.xml");
    ASSERT_TRUE(PropertyList::write(library + QStringLiteral("/Preferences/com.apple.iApps.plist"),
                                    QVariantMap{{QStringLiteral("iTunesRecentDatabases"),
                                                 QVariantList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}}}));
    const QString musicFolder = folder(QStringLiteral("My Songs é"));
    const QString url = QStringLiteral("file://localhost") +
                        QString::fromLatin1(QUrl::toPercentEncoding(musicFolder, "/")) + u'/';
    ASSERT_TRUE(PropertyList::write(file, QVariantMap{{QStringLiteral("Music Folder"), url}}));
    EXPECT_EQ(Music::getiTunesPath(), musicFolder);
    QDir().mkpath(musicFolder + QStringLiteral("/Music"));
    EXPECT_EQ(Music::getiTunesPath(), musicFolder + QStringLiteral("/Music"));
    const auto page = openPage<Music>();
    EXPECT_FALSE(page->iTunesButn()->isHidden());
}

} // namespace
