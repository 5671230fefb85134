// The older window's device settings page and new-device page on a folder
// phone and its real sync database: what Save sets and writes, the storage
// refused during a sync, and the new-device page passing Save on.
#include "ClassicSyncSettingsTestSupport.h"

#include "PCComboButton.h"
#include "PCDeviceSettingsViewController.h"
#include "PCNewDeviceViewController.h"
#include "PCNewDeviceViewControllerDelegate.h"
#include "PCStdCheckBox.h"
#include "PCTitleButton.h"

#include <QLineEdit>
#include <QTest>

using namespace syncsettings;

namespace {

struct SettingsHost : PCDeviceSettingsViewControllerDelegate, PCNewDeviceViewControllerDelegate
{
    void deviceSettingFinished(QObject* sender) override { finished.append(sender); }
    QList<QObject*> finished;
};

class deviceSettingsPage : public SyncSettingsTest
{
protected:
    std::shared_ptr<PCDeviceSettingsViewController> open()
    {
        auto page = OBLViewController::make<PCDeviceSettingsViewController>();
        page->setDeviceSettingDelegate(&host);
        page->activate();
        return page;
    }
    SettingsHost host;
};

} // namespace

TEST_F(deviceSettingsPage, choosingPhoneStorageAndSavingSetsRefreshesWritesAndTells)
{
    connectTwoStoragePhone(externalStorageKey);
    const auto page = open();
    EXPECT_EQ(page->nameInputField()->text(), QStringLiteral("Zelto S1"));
    EXPECT_EQ(page->storageCombo()->comboItems(), (QStringList{phoneStorage(), sdCard()}));
    EXPECT_EQ(page->storageCombo()->objectValueOfSelectedItem(), sdCard());
    EXPECT_TRUE(page->storageCombo()->isEnabled());

    // A choice waits for Save.
    page->storageCombo()->selectItemAtIndex(0);
    page->storage();
    EXPECT_EQ(phone->deviceStorage(), externalStorageKey);
    page->nameInputField()->setText(QStringLiteral("My Zelto"));
    page->ok();
    EXPECT_EQ(phone->deviceStorage(), internalStorageKey);
    EXPECT_EQ(phone->deviceTotalSize(), kPhoneSize);
    EXPECT_EQ(sizeRereads(), 1);
    EXPECT_EQ(storedRow(), std::make_pair(internalStorageKey, 0));
    EXPECT_EQ(editedObjects, QStringList{kPhoneUUID});
    EXPECT_EQ(host.finished, QList<QObject*>{page.get()});
    // The name is the phone object's; the record keeps none.
    EXPECT_EQ(phone->deviceName(), QStringLiteral("My Zelto"));

    // Saving the storage in use writes and tells, without re-reading sizes.
    page->ok();
    EXPECT_EQ(sizeRereads(), 1);
    EXPECT_EQ(editedObjects.size(), 2);
}

TEST_F(deviceSettingsPage, anUnknownStorageBeforeTheKnownOnesLeavesItemsNamingTheirStorages)
{
    connectPhone({storage(QStringLiteral("usbOtgStorage"), kPhoneSize), storage(internalStorageKey, kPhoneSize),
                  storage(externalStorageKey, kCardSize)},
                 internalStorageKey);
    const auto page = open();
    ASSERT_EQ(page->storageCombo()->comboItems(), (QStringList{phoneStorage(), sdCard()}));
    EXPECT_EQ(page->storageCombo()->indexOfSelectedItem(), 0);
    page->storageCombo()->selectItemAtIndex(1);
    page->ok();
    EXPECT_EQ(phone->deviceStorage(), externalStorageKey);
    EXPECT_EQ(storedRow().first, externalStorageKey);
    EXPECT_EQ(phone->deviceTotalSize(), kCardSize);
}

TEST_F(deviceSettingsPage, theCheckBoxSetsThePhoneAtOnceAndOnlySaveWritesIt)
{
    connectTwoStoragePhone(internalStorageKey);
    const auto page = open();
    QTest::mouseClick(page->syncChck(), Qt::LeftButton, {}, QPoint(4, page->syncChck()->height() / 2));
    EXPECT_EQ(phone->deviceSyncMode(), 1);
    EXPECT_EQ(storedRow().second, 0);
    page->ok();
    EXPECT_EQ(storedRow().second, 1);
}

TEST_F(deviceSettingsPage, duringASyncTheStorageChoiceIsRefusedAndGoesBack)
{
    connectTwoStoragePhone(externalStorageKey);
    const auto page = open();
    phone->setDeviceState(4);
    const QString syncing = OBLLocalization::localizedString(QStringLiteral("DeviceIsSyncing"));
    presenter->answer(syncing, 1);
    page->storageCombo()->selectItemAtIndex(0);
    page->storage();
    EXPECT_EQ(boxKeys(), QStringList{syncing});
    EXPECT_EQ(page->storageCombo()->objectValueOfSelectedItem(), sdCard());
}

TEST_F(deviceSettingsPage, withoutAPhoneSaveChangesNothingAndStillTells)
{
    const auto page = open();
    EXPECT_EQ(page->storageCombo()->numberOfItems(), 0);
    page->ok();
    EXPECT_TRUE(editedObjects.isEmpty());
    EXPECT_EQ(host.finished.size(), 1);
}

TEST_F(deviceSettingsPage, theNewDevicePageEmbedsTheSettingsAndPassesSaveOn)
{
    connectTwoStoragePhone(internalStorageKey);
    const auto page = OBLViewController::make<PCNewDeviceViewController>();
    page->setSettingsDelegate(&host);
    page->activate();
    EXPECT_EQ(page->titleButn()->text(), OBLLocalization::localizedString(QStringLiteral("NEW_DEVICE")));
    EXPECT_EQ(page->titleButn()->controlState(), 1);
    page->title();
    EXPECT_EQ(page->titleButn()->controlState(), 1);
    PCDeviceSettingsViewController* settings = page->deviceSettingViewController();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->view()->parentWidget(), page->deviceView());
    EXPECT_EQ(settings->storageCombo()->numberOfItems(), 2);

    settings->ok();
    EXPECT_EQ(host.finished, QList<QObject*>{page.get()});
    EXPECT_EQ(editedObjects, QStringList{kPhoneUUID});

    // Each showing makes the settings page again from the phone.
    page->deactivate();
    EXPECT_FALSE(page->deviceSettingViewController());
    phone->setDeviceName(QStringLiteral("Renamed"));
    page->activate();
    ASSERT_TRUE(page->deviceSettingViewController());
    EXPECT_EQ(page->deviceSettingViewController()->nameInputField()->text(), QStringLiteral("Renamed"));
}
