// The Home settings page on an emulated MTP phone with both storages, the
// phone's real sync database behind it, and the Home navigation's state.
#include "FilesEngineTestSupport.h"
#include "BARCategoryTable.h"
#include "BARManager.h"
#include "DCDevice.h"
#include "OBLLocalization.h"
#include "QueueTestSupport.h"

#include "OBLNotificationCenter.h"
#include "OBLSpinUntil.h"
#include "OBLViewController.h"
#include "PCCheckBox_LineBreak.h"
#include "PCComboButton.h"
#include "PCGenerallyButton.h"
#include "PathTakingMainView.h"
#include "QVHomeSettingViewController.h"
#include "QVNaviHomeDataManager.h"
#include "QVViewPathMgr.h"
#include "UMSDevice.h"
#include "UMSDeviceStorageInfo.h"
#include "WSFileService_VolumeEx.h"
#include "FolderVolumeService.h"
#include "FolderDevice.h"
#include "VLResultSet.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace filesengine;

namespace {

// A mass-storage phone whose internal volume is not mounted: its first
// storage record has no volume path. Without its SD card mounted either, it
// is a phone that kept its volumes (its files go through its service).
class UnmountedInternalPhone : public UMSDevice
{
public:
    explicit UnmountedInternalPhone(bool sdCardMounted = true)
        : UMSDevice(QStringLiteral("UMS-1"), 0x02140000, 1.0, std::make_shared<FolderVolumeService>())
    {
        setDeviceUUID(QStringLiteral("UMS-1"));
        setAvailable(true);
        const WSFileService_VolumeEx volume;
        internal = std::make_shared<UMSDeviceStorageInfo>(volume, QStringLiteral("internalStorage"));
        external = std::make_shared<UMSDeviceStorageInfo>(volume, QStringLiteral("externalStorage"));
        if (sdCardMounted)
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

class homeSettingsPage : public FilesEngineTest
{
protected:
    void SetUp() override
    {
        FilesEngineTest::SetUp();
        phone->setDeviceName(QStringLiteral("Zelto Nova"));
        phone->setDeviceSyncMode(1);
        // The phone's row, for the page to update.
        database->insertDeviceSyncTable(*phone);
        edited = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), [this](const OBLNotification&) { ++editedPosts; });
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(edited);
        page.reset();
        FilesEngineTest::TearDown();
    }
    QVHomeSettingViewController& open()
    {
        page = OBLViewController::make<QVHomeSettingViewController>();
        page->view();
        return *page;
    }
    // The page writes the phone's row off the main thread and tells the
    // edit once the file has it.
    bool waitForEdits(int count)
    {
        return obltest::spinUntil([&] { return editedPosts >= count; });
    }
    // Until every save asked for has been written: the saves run in order,
    // and a save of another phone goes after them.
    void waitForSaves()
    {
        PCSyncDevice other;
        other.setDeviceUUID(QStringLiteral("OTHER"));
        bool done = false;
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->saveSyncDeviceSetting(other, [&](bool) { done = true; });
        ASSERT_TRUE(obltest::spinUntil([&] { return done; }));
    }
    // deviceStorage, deviceSyncMode of the phone's row.
    QPair<QString, int> storedRow() const
    {
        QPair<QString, int> row;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto found = db.executeQuery(
                QStringLiteral("SELECT deviceStorage, deviceSyncMode FROM deviceSync WHERE deviceUUID = ?"),
                {phone->deviceUUID()});
            if (found && found->next())
                row = {found->stringForColumn(QStringLiteral("deviceStorage")),
                       found->intForColumn(QStringLiteral("deviceSyncMode"))};
        });
        return row;
    }

    PathTakingMainViewScope root;
    std::shared_ptr<QVHomeSettingViewController> page;
    OBLNotificationCenter::ObserverId edited{};
    int editedPosts = 0;
};

TEST_F(homeSettingsPage, anMtpPhoneListsBothStoragesAndSavesTheChoice)
{
    phone->setDeviceSyncMode(0);
    auto& shown = open();
    EXPECT_EQ(shown.lblDeviceName()->text(), QStringLiteral("Zelto Nova"));
    EXPECT_EQ(shown.ddlStorage()->numberOfItems(), 2);
    EXPECT_TRUE(shown.ddlStorage()->isEnabled());
    EXPECT_EQ(shown.ddlStorage()->indexOfSelectedItem(), 0);
    EXPECT_FALSE(shown.ckbAutoSync()->checked());
    // Opening the page saves what it shows.
    ASSERT_TRUE(waitForEdits(1));
    EXPECT_EQ(storedRow(), qMakePair(QStringLiteral("internalStorage"), 0));

    shown.ddlStorage()->selectItemAtIndex(1);
    int edits = editedPosts;
    shown.ddlStorage_SelectChange();
    EXPECT_EQ(phone->deviceStorage(), QStringLiteral("externalStorage"));
    ASSERT_TRUE(waitForEdits(edits + 1));
    EXPECT_EQ(storedRow().first, QStringLiteral("externalStorage"));
    EXPECT_TRUE(presenter->requests().empty());

    QTest::mouseClick(shown.ckbAutoSync(), Qt::LeftButton);
    edits = editedPosts;
    shown.ckbAutoSync_Click();
    ASSERT_TRUE(waitForEdits(edits + 1));
    EXPECT_EQ(storedRow().second, shown.ckbAutoSync()->checked() ? 1 : 0);
    EXPECT_EQ(phone->deviceSyncMode(), shown.ckbAutoSync()->checked() ? 1 : 0);
}

TEST_F(homeSettingsPage, aMassStoragePhoneWithItsInternalVolumeUnmountedSavesItsSdCard)
{
    const auto device = std::make_shared<UnmountedInternalPhone>();
    const auto ums = std::make_shared<PCSyncDevice>(device);
    ums->setDeviceStorage(QStringLiteral("externalStorage"));
    ums->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({ums});
    const auto umsDatabase = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(ums->deviceUUID());
    ASSERT_TRUE(umsDatabase);
    umsDatabase->insertDeviceSyncTable(*ums);

    auto& shown = open();
    // One item, the SD card, standing for the second record.
    EXPECT_EQ(shown.ddlStorage()->numberOfItems(), 1);
    EXPECT_FALSE(shown.ddlStorage()->isEnabled());
    EXPECT_EQ(shown.storageRecordOfItem(), QList<int>{1});
    EXPECT_EQ(ums->deviceStorage(), QStringLiteral("externalStorage"));
    ASSERT_TRUE(waitForEdits(1));
    QString stored;
    umsDatabase->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto found = db.executeQuery(QStringLiteral("SELECT deviceStorage FROM deviceSync WHERE deviceUUID = ?"),
                                     {ums->deviceUUID()});
        if (found && found->next())
            stored = found->stringForColumn(QStringLiteral("deviceStorage"));
    });
    EXPECT_EQ(stored, QStringLiteral("externalStorage"));
}

// A mass-storage phone that refused to hand its volumes over mounts none:
// both storages it lists stand, shown by name, the one in use chosen.
TEST_F(homeSettingsPage, aMassStoragePhoneThatKeptItsVolumesListsBothStorages)
{
    const auto ums = std::make_shared<PCSyncDevice>(std::make_shared<UnmountedInternalPhone>(false));
    ums->setDeviceStorage(QStringLiteral("externalStorage"));
    ums->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({ums});
    const auto umsDatabase = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(ums->deviceUUID());
    ASSERT_TRUE(umsDatabase);
    umsDatabase->insertDeviceSyncTable(*ums);

    auto& shown = open();
    ASSERT_EQ(shown.ddlStorage()->numberOfItems(), 2);
    EXPECT_TRUE(shown.ddlStorage()->isEnabled());
    EXPECT_EQ(shown.storageRecordOfItem(), (QList<int>{0, 1}));
    EXPECT_EQ(shown.ddlStorage()->indexOfSelectedItem(), 1);
    EXPECT_EQ(shown.ddlStorage()->comboItems(),
              (QStringList{OBLLocalization::localizedString(QStringLiteral("PHONE_STORAGE")),
                           OBLLocalization::localizedString(QStringLiteral("SDCARD"))}));
    EXPECT_EQ(shown.ddlStorage()->objectValueOfSelectedItem(), OBLLocalization::localizedString(QStringLiteral("SDCARD")));
    EXPECT_EQ(ums->deviceStorage(), QStringLiteral("externalStorage"));
}

// A phone reached through its service alone: both storages listed, the
// card's record chosen and saved.
TEST_F(homeSettingsPage, aServicePhoneListsBothStoragesAndSavesTheCard)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    const auto device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{
        {QStringLiteral("internalStorage"), QStringLiteral("/mnt/sdcard"), folders.filePath(QStringLiteral("in")),
         1ULL << 30, 1ULL << 29},
        {QStringLiteral("externalStorage"), QStringLiteral("/mnt/ext_sd"), folders.filePath(QStringLiteral("sd")),
         1ULL << 30, 1ULL << 29}});
    device->setIdentity(QStringLiteral("SVC-1"), QStringLiteral("ZS1"), QStringLiteral("Zelto Service"));
    const auto service = std::make_shared<PCSyncDevice>(device);
    service->setDeviceUUID(QStringLiteral("SVC-1"));
    service->setDeviceStorage(QStringLiteral("internalStorage"));
    service->setDeviceState(3);
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({service});
    const auto serviceDatabase = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(service->deviceUUID());
    ASSERT_TRUE(serviceDatabase);
    serviceDatabase->insertDeviceSyncTable(*service);

    auto& shown = open();
    // The save the opening asks for, and its notice, come first: counted
    // after the choice, it would stand for the choice's own.
    waitForSaves();
    EXPECT_EQ(shown.ddlStorage()->numberOfItems(), 2);
    EXPECT_TRUE(shown.ddlStorage()->isEnabled());
    EXPECT_EQ(shown.storageRecordOfItem(), (QList<int>{0, 1}));
    shown.ddlStorage()->selectItemAtIndex(1);
    const int edits = editedPosts;
    shown.ddlStorage_SelectChange();
    EXPECT_EQ(service->deviceStorage(), QStringLiteral("externalStorage"));
    ASSERT_TRUE(waitForEdits(edits + 1));
    QString stored;
    serviceDatabase->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto found = db.executeQuery(QStringLiteral("SELECT deviceStorage FROM deviceSync WHERE deviceUUID = ?"),
                                     {service->deviceUUID()});
        if (found && found->next())
            stored = found->stringForColumn(QStringLiteral("deviceStorage"));
    });
    EXPECT_EQ(stored, QStringLiteral("externalStorage"));
}

TEST_F(homeSettingsPage, aMissingSdCardFallsBackToPhoneStorageUnsaved)
{
    auto& shown = open();
    waitForSaves();
    const int opened = editedPosts;
    session->removeStorage(external);
    presenter->answer(QStringLiteral("SD_Card_Unavailable"), 1);
    shown.ddlStorage()->selectItemAtIndex(1);
    shown.ddlStorage_SelectChange();
    EXPECT_EQ(phone->deviceStorage(), QStringLiteral("internalStorage"));
    EXPECT_EQ(shown.ddlStorage()->numberOfItems(), 1);
    EXPECT_FALSE(shown.ddlStorage()->isEnabled());
    EXPECT_EQ(boxKeys(), QStringList{QStringLiteral("SD_Card_Unavailable")});
    waitForSaves();
    EXPECT_EQ(editedPosts, opened) << "nothing saved after the opening";
    EXPECT_EQ(storedRow().first, QStringLiteral("internalStorage"));
}

TEST_F(homeSettingsPage, aRunningFullSyncHidesTheCategoryButtonsUntilItEnds)
{
    phone->setDeviceState(4);
    auto& shown = open();
    EXPECT_FALSE(shown.ddlStorage()->isEnabled());
    EXPECT_FALSE(shown.ckbAutoSync()->isEnabled());
    for (PCGenerallyButton* button : {shown.btnMusic(), shown.btnGallery(), shown.btnFiles(), shown.btnContact()})
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
    phone->setDeviceState(3);
    shown.setViewShow();
    EXPECT_TRUE(shown.ddlStorage()->isEnabled());
    EXPECT_TRUE(shown.ckbAutoSync()->isEnabled());
    for (PCGenerallyButton* button : {shown.btnMusic(), shown.btnGallery(), shown.btnFiles(), shown.btnContact()})
        EXPECT_FALSE(button->isHidden()) << button->objectName().toStdString();
}

TEST_F(homeSettingsPage, theCategoryButtonsLeadToTheirSettingsPaths)
{
    auto& shown = open();
    // The path each button installs. The contact, calendar and bookmark
    // routes are left to the window's own routing tests: without a mounted
    // phone the window's Home router turns them back.
    const QList<QPair<PCGenerallyButton*, QString>> cases{
        {shown.btnMusic(), QStringLiteral("QVVP_L0,2,nil,QVVP_L1,64,nil")},
        {shown.btnGallery(), QStringLiteral("QVVP_L0,4,nil,QVVP_L1,64,nil")},
        {shown.btnFiles(), QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16,nil")}};
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    for (const auto& [button, path] : cases) {
        paths->resetCurrentViewPath(QStringLiteral("QVVP_L0,1,nil,QVVP_L1,16,nil"), false);
        button->click();
        EXPECT_TRUE(queuetest::spinUntil([&, path = path] {
            return paths->currentViewPath() == path;
        })) << path.toStdString() << " " << paths->currentViewPath().toStdString();
    }
}

// The bookmark row is there for every phone: with its settings where the
// phone's browser shares its bookmarks, else saying why they cannot sync.
TEST_F(homeSettingsPage, theBookmarkRowSaysWhyAPhoneWithoutABrowserCannotSync)
{
    const auto manager = BARManager::sharedBARManager();
    const auto phoneService = std::dynamic_pointer_cast<DCDevice>(phone->device());
    ASSERT_TRUE(phoneService);
    for (const bool browser : {false, true}) {
        SCOPED_TRACE(browser ? "a browser" : "no browser");
        BARCategoryTable table = BARCategoryTable::defaults();
        table.installedPackageNames = [browser](const std::shared_ptr<DCDevice>&) {
            return browser ? QStringList{QStringLiteral("com.zelto.veldra.browser")} : QStringList{};
        };
        manager->setCategoryTable(table);
        ASSERT_EQ(manager->isBrowserAppExistAndSupportBookmark(phoneService), browser);
        auto& shown = open();
        EXPECT_FALSE(shown.lblBookmark()->isHidden());
        EXPECT_EQ(shown.btnBookmark()->isHidden(), !browser);
        const auto* why = shown.view()->findChild<QLabel*>(QStringLiteral("lblBookmarkSyncDate"));
        ASSERT_TRUE(why);
        EXPECT_EQ(why->text() == OBLLocalization::localizedString(QStringLiteral("Bookmarks_Sync_No_Browser")), !browser)
            << why->text().toStdString();
        shown.setViewShow();
        EXPECT_EQ(shown.btnBookmark()->isHidden(), !browser);
    }
    manager->setCategoryTable(BARCategoryTable::defaults());
}

TEST(homeSettingsNavigation, theHomeButtonsFollowTheLastPhoneNotification)
{
    const auto state = QVNaviHomeDataManager::sharedQVNaviHomeDataManager();
    EXPECT_EQ(state, QVNaviHomeDataManager::sharedQVNaviHomeDataManager());
    state->notifyDeviceMounted({});
    EXPECT_EQ(state->buttonState(), 2);
    state->notifyDeviceAPKReady({});
    EXPECT_EQ(state->buttonState(), 1);
    state->notifyDeviceVanished({});
    EXPECT_EQ(state->buttonState(), 0);
    state->setButtonState(2);
    EXPECT_EQ(state->buttonState(), 2);
    state->setButtonState(0);
}

} // namespace
