// The older window's sync settings page on a folder phone and its real sync
// database: the storage choice (also on a mass-storage phone with a volume
// unmounted), sync at connection, the PIM category rows and their host,
// and greying while a sync runs.
#include "ClassicSyncSettingsTestSupport.h"

#include "FolderVolumeService.h"
#include "PCComboButton.h"
#include "PCMoreMediaItem.h"
#include "PCStdCheckBox.h"
#include "PCSyncSettingsViewController.h"
#include "UMSDevice.h"
#include "UMSDeviceStorageInfo.h"
#include "WSFileService_VolumeEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace syncsettings;

namespace {

class syncSettingsPage : public SyncSettingsTest
{
protected:
    void TearDown() override
    {
        page.reset();
        SyncSettingsTest::TearDown();
    }
    PCSyncSettingsViewController& open()
    {
        page = OBLViewController::make<PCSyncSettingsViewController>();
        page->setMoreDetailDelegate(&host);
        page->activate();
        return *page;
    }
    // The user picks an item of the storage combo.
    void choose(qint64 item)
    {
        page->storageCombo()->selectItemAtIndex(item);
        page->storage();
    }

    Host host;
    std::shared_ptr<PCSyncSettingsViewController> page;
};

} // namespace

TEST_F(syncSettingsPage, choosingTheSdCardWritesTheRowRefreshesSizesAndPostsPhoneEdited)
{
    connectTwoStoragePhone(internalStorageKey);
    auto& shown = open();
    EXPECT_EQ(shown.deviceNameFiled()->text(), QStringLiteral("Zelto S1"));
    EXPECT_EQ(shown.storageCombo()->comboItems(), (QStringList{phoneStorage(), sdCard()}));
    EXPECT_TRUE(shown.storageCombo()->isEnabled());
    EXPECT_EQ(shown.storageCombo()->indexOfSelectedItem(), 0);
    EXPECT_EQ(phone->deviceTotalSize(), kPhoneSize);

    choose(1);
    EXPECT_EQ(phone->deviceStorage(), externalStorageKey);
    EXPECT_EQ(storedRow().first, externalStorageKey);
    // The card's figures, read again from the device.
    EXPECT_EQ(phone->deviceTotalSize(), kCardSize);
    EXPECT_EQ(sizeRereads(), 1);
    EXPECT_EQ(editedObjects, QStringList{kPhoneUUID});

    // The storage in use again: written and told, nothing to re-read.
    choose(1);
    EXPECT_EQ(sizeRereads(), 1);
    EXPECT_EQ(editedObjects.size(), 2);
}

TEST_F(syncSettingsPage, anUnknownStorageBeforeTheKnownOnesLeavesItemsNamingTheirStorages)
{
    connectPhone({storage(QStringLiteral("usbOtgStorage"), kPhoneSize), storage(internalStorageKey, kPhoneSize),
                  storage(externalStorageKey, kCardSize)},
                 externalStorageKey);
    auto& shown = open();
    ASSERT_EQ(shown.storageCombo()->comboItems(), (QStringList{phoneStorage(), sdCard()}));
    EXPECT_EQ(shown.storageCombo()->indexOfSelectedItem(), 1);

    choose(0);
    EXPECT_EQ(phone->deviceStorage(), internalStorageKey);
    EXPECT_EQ(storedRow().first, internalStorageKey);
    EXPECT_EQ(phone->deviceTotalSize(), kPhoneSize);
}

TEST_F(syncSettingsPage, aPhoneWithItsOwnStorageOnlyShowsOneGreyedItem)
{
    connectPhone({storage(internalStorageKey, kPhoneSize)}, internalStorageKey);
    auto& shown = open();
    EXPECT_EQ(shown.storageCombo()->numberOfItems(), 1);
    EXPECT_EQ(shown.storageCombo()->indexOfSelectedItem(), 0);
    EXPECT_FALSE(shown.storageCombo()->isEnabled());
}

TEST_F(syncSettingsPage, syncAtConnectionIsWrittenAtOnce)
{
    connectTwoStoragePhone(internalStorageKey);
    auto& shown = open();
    EXPECT_EQ(shown.syncConnectButn()->state(), 0);
    QTest::mouseClick(shown.syncConnectButn(), Qt::LeftButton, {}, QPoint(4, shown.syncConnectButn()->height() / 2));
    EXPECT_EQ(shown.syncConnectButn()->state(), 1);
    EXPECT_EQ(phone->deviceSyncMode(), 1);
    EXPECT_EQ(storedRow(), std::make_pair(internalStorageKey, 1));
    EXPECT_EQ(editedObjects, QStringList{kPhoneUUID});
}

TEST_F(syncSettingsPage, withoutAPhoneThePageIsEmptyAndWritesNothing)
{
    auto& shown = open();
    EXPECT_TRUE(shown.deviceNameFiled()->text().isEmpty());
    EXPECT_FALSE(shown.syncConnectButn()->isEnabled());
    EXPECT_EQ(shown.storageCombo()->numberOfItems(), 0);
    EXPECT_FALSE(shown.storageCombo()->isEnabled());
    EXPECT_EQ(shown.deviceMediaCollectionView()->count(), 0);
    shown.syncConnect();
    shown.storage();
    EXPECT_TRUE(editedObjects.isEmpty());
}

TEST_F(syncSettingsPage, thePimRowsOpenTheirSettingsThroughTheHostOnlyWhileEnabled)
{
    connectTwoStoragePhone(internalStorageKey);
    for (const PCDeviceMediaDataPtr& entry : phone->deviceMediaDataArray())
        entry->setSyncEnabled(true);
    auto& shown = open();
    QList<qint32> types;
    for (const PCDeviceMediaDataPtr& entry : shown.deviceMediaRows())
        types.append(entry->storageType());
    EXPECT_EQ(types, (QList<qint32>{3, 4, 6}));
    ASSERT_EQ(shown.deviceMediaCollectionView()->count(), 3);

    // Selecting the calendar row opens it; the selection goes once the
    // click is over.
    shown.deviceMediaCollectionView()->setCurrentRow(1);
    ASSERT_EQ(host.details.size(), 1);
    EXPECT_EQ(host.details.first(), row(*phone, 4));
    EXPECT_FALSE(shown.deviceMediaCollectionView()->selectedItems().isEmpty());
    settle();
    EXPECT_TRUE(shown.deviceMediaCollectionView()->selectedItems().isEmpty());

    // A sync greys the rows, the combo and the box; clicks open nothing.
    shown.disableAssociatedWithSync();
    EXPECT_FALSE(shown.storageCombo()->isEnabled());
    EXPECT_FALSE(shown.syncConnectButn()->isEnabled());
    EXPECT_FALSE(shown.mediaItem(0)->mediaSyncChck()->isEnabled());
    shown.mediaItem(2)->mediaSyncSetting();
    EXPECT_EQ(host.details.size(), 1);
    settle();
    EXPECT_TRUE(shown.deviceMediaCollectionView()->selectedItems().isEmpty());

    shown.enableAssociatedWithSync();
    EXPECT_TRUE(shown.storageCombo()->isEnabled());
    EXPECT_TRUE(shown.syncConnectButn()->isEnabled());
    EXPECT_TRUE(row(*phone, 6)->syncEnabled());
    shown.mediaItem(2)->mediaSyncSetting();
    ASSERT_EQ(host.details.size(), 2);
    EXPECT_EQ(host.details.last(), row(*phone, 6));
}

TEST_F(syncSettingsPage, aRowsSwitchWritesThePhonesOptions)
{
    connectTwoStoragePhone(internalStorageKey);
    for (const PCDeviceMediaDataPtr& entry : phone->deviceMediaDataArray())
        entry->setSyncEnabled(true);
    auto& shown = open();
    ASSERT_EQ(storedOption(3).syncON(), 0);
    shown.mediaItem(0)->mediaSyncChck()->click();
    EXPECT_EQ(row(*phone, 3)->syncOption().syncON(), 1);
    EXPECT_EQ(storedOption(3).syncON(), 1);
    shown.mediaItem(0)->mediaSyncChck()->click();
    EXPECT_EQ(storedOption(3).syncON(), 0);
}

TEST_F(syncSettingsPage, aRunningSyncOrSendGreysTheStorageAndTheBox)
{
    connectTwoStoragePhone(internalStorageKey);
    struct Case
    {
        qint32 state;
        qint32 sendState;
        bool usable;
    };
    for (const Case& c : {Case{3, 0, true}, Case{4, 0, false}, Case{3, 1, false}, Case{3, 2, false}}) {
        phone->setDeviceState(c.state);
        phone->setSendState(c.sendState);
        auto& shown = open();
        EXPECT_EQ(shown.storageCombo()->isEnabled(), c.usable) << c.state << "/" << c.sendState;
        EXPECT_EQ(shown.syncConnectButn()->isEnabled(), c.usable) << c.state << "/" << c.sendState;
    }
}

TEST_F(syncSettingsPage, theCategoryRowsAlternateWhiteAndGreyInAScreenshot)
{
    connectTwoStoragePhone(externalStorageKey);
    auto& shown = open();
    shown.view()->resize(640, 420);
    shown.view()->show();
    QCoreApplication::processEvents();
    const QImage shot = shown.view()->grab().toImage();
    QListWidget* list = shown.deviceMediaCollectionView();
    ASSERT_EQ(list->count(), 3);
    const QColor expected[] = {Qt::white, QColor(240, 240, 240), Qt::white};
    for (int index = 0; index < 3; ++index) {
        const QRect rect = list->visualItemRect(list->item(index));
        EXPECT_EQ(rect.height(), PCSyncSettingsViewController::itemHeight) << index;
        // Beside the row's texts, where the list's own row colour shows.
        const QPoint probe = list->viewport()->mapTo(shown.view(), QPoint(rect.center().x(), rect.top() + 3));
        EXPECT_EQ(QColor(shot.pixel(probe)).rgb(), expected[index].rgb()) << index;
    }
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_sync_settings_page.png"));
}

namespace {

// A mass-storage phone whose own volume is not mounted: its first storage
// has no volume path, so only the card has an item.
class UnmountedInternalPhone : public UMSDevice
{
public:
    UnmountedInternalPhone()
        : UMSDevice(kPhoneUUID, 0x02140000, 1.0, std::make_shared<FolderVolumeService>())
    {
        setDeviceUUID(kPhoneUUID);
        setAvailable(true);
        const WSFileService_VolumeEx volume;
        internal = std::make_shared<UMSDeviceStorageInfo>(volume, internalStorageKey);
        external = std::make_shared<UMSDeviceStorageInfo>(volume, externalStorageKey);
        external->setVolumePath(QStringLiteral("/media/zelto-sd"));
        setInternalStorage(internal);
        setExternalStorage(external);
    }
    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override
    {
        return QList<PCDeviceStorageInfoPtr>{internal, external};
    }
    std::shared_ptr<UMSDeviceStorageInfo> internal;
    std::shared_ptr<UMSDeviceStorageInfo> external;
};

} // namespace

TEST_F(syncSettingsPage, anUnmountedVolumeHasNoItemAndTheCardsItemStaysTheCard)
{
    const auto volumes = std::make_shared<UnmountedInternalPhone>();
    phone = std::make_shared<PCSyncDevice>(volumes);
    phone->setDeviceUUID(kPhoneUUID);
    database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(kPhoneUUID);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
    phone->setDeviceStorage(externalStorageKey);
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    auto& shown = open();
    EXPECT_EQ(shown.storageCombo()->comboItems(), QStringList{sdCard()});
    EXPECT_EQ(shown.storageCombo()->indexOfSelectedItem(), 0);
    EXPECT_FALSE(shown.storageCombo()->isEnabled());
    // Saving item 0 keeps the card: the item is the card's, not the list's
    // first storage.
    shown.syncConnect();
    EXPECT_EQ(phone->deviceStorage(), externalStorageKey);
    EXPECT_EQ(storedRow().first, externalStorageKey);
}

TEST_F(syncSettingsPage, aPhoneThatKeptItsVolumesListsEveryStorage)
{
    // Its files go through the phone service: no volume is mounted.
    const auto volumes = std::make_shared<UnmountedInternalPhone>();
    volumes->external->setVolumePath(QString());
    phone = std::make_shared<PCSyncDevice>(volumes);
    phone->setDeviceUUID(kPhoneUUID);
    database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(kPhoneUUID);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
    phone->setDeviceStorage(externalStorageKey);
    phone->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    auto& shown = open();
    EXPECT_EQ(shown.storageCombo()->comboItems().size(), 2);
    EXPECT_EQ(shown.storageCombo()->indexOfSelectedItem(), 1);
    EXPECT_TRUE(shown.storageCombo()->isEnabled());
}

TEST_F(syncSettingsPage, theRowsShowTheSyncsDatesWhenItEndsWithoutReopening)
{
    connectTwoStoragePhone(internalStorageKey);
    auto& shown = open();
    ASSERT_EQ(shown.deviceMediaCollectionView()->count(), 3);
    const QString never = shown.mediaItem(0)->mediaSyncDateField()->text();

    // The sync stamps the contacts row, then ends.
    shown.disableAssociatedWithSync();
    PCDeviceMediaDataPtr contacts = row(*phone, 3);
    PCDeviceMediaSyncOption option = contacts->syncOption();
    option.setSyncDate(QDateTime(QDate(2026, 12, 31), QTime(14, 2, 11)));
    contacts->setSyncOption(option);
    contacts->refreshSyncDateDescriptor();
    ASSERT_NE(contacts->syncDescriptor(), never);
    shown.enableAssociatedWithSync();

    EXPECT_EQ(shown.mediaItem(0)->mediaSyncDateField()->text(), contacts->syncDescriptor());
    EXPECT_TRUE(shown.mediaItem(0)->mediaSyncDateField()->text().contains(QStringLiteral("2026-12-31 14:02:11")));
}

TEST_F(syncSettingsPage, withoutABrowserTheBookmarksRowSaysWhyAndCannotBeTicked)
{
    const struct
    {
        const char* name;
        QSet<int> present;
        bool usable;
    } cases[] = {
        {"no browser", {IPimora::AddressBook, IPimora::Calendar}, false},
        {"Chromium only", {IPimora::AddressBook, IPimora::ChromeBookmarks}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectTwoStoragePhone(internalStorageKey);
        for (const PCDeviceMediaDataPtr& entry : phone->deviceMediaDataArray())
            entry->setSyncEnabled(true);
        offerModules(c.present);
        setOption(6, IPimora::SafariBookmarks, 0);
        auto& shown = open();
        PCMoreMediaItem* bookmarks = shown.mediaItem(2);
        ASSERT_TRUE(bookmarks);
        ASSERT_EQ(bookmarks->representedObject()->storageType(), 6);
        EXPECT_EQ(bookmarks->mediaSyncChck()->isEnabled(), c.usable);
        EXPECT_EQ(bookmarks->unusableReason().isEmpty(), c.usable);
        EXPECT_TRUE(shown.mediaItem(0)->mediaSyncChck()->isEnabled()) << "contacts stay usable";
        if (!c.usable) {
            EXPECT_FALSE(bookmarks->mediaSyncChck()->isChecked());
            EXPECT_EQ(bookmarks->mediaSyncDateField()->text(), bookmarks->unusableReason());
            EXPECT_TRUE(bookmarks->unusableReason().contains(QStringLiteral("browser")));
        }
        // A sync's end gives the rows back as they were.
        shown.enableAssociatedWithSync();
        EXPECT_EQ(shown.mediaItem(2)->mediaSyncChck()->isEnabled(), c.usable);
    }
}
