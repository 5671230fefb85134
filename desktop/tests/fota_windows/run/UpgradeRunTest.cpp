// The upgrade window opened by the Home area's summary state over the real
// engine: the carrier phone in its update mode behind the fake adb, the
// fake fastboot and the firmware services' stand-in in-process. The user
// presses Upgrade and the window follows the phone from the offer to
// updated.
#include "FOTAClient.h"
#include "FOTADeviceMgr.h"
#include "FOTADeviceTableModel.h"
#include "FOTAManager.h"
#include "FOTAServiceSettings.h"
#include "FakeFotaService.h"
#include "FlashTestSupport.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "QVSummaryInfo.h"
#include "QVUpgradeViewController.h"
#include "VLDatabase.h"
#include "WQDeviceManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPushButton>
#include "OBLUserDefaults.h"

#include <gtest/gtest.h>

namespace {

class UpgradeRunTest : public FlashToolTest
{
protected:
    void TearDown() override
    {
        QVFOTAWindowViewController::setConnectivityCheck({});
        // The windows and the engine's workers go before the home that
        // holds their files.
        if (const auto manager = FOTAManager::sharedFOTAManager()) {
            manager->cancel();
        }
        OBLSingleton<QVSummaryInfo>::reset();
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<FOTADeviceMgr>::reset();
        OBLSingleton<FOTAClient>::reset();
        FlashToolTest::TearDown();
    }
};

TEST_F(UpgradeRunTest, upgradePressedInTheWindowTakesTheConnectedPhoneToUpdated)
{
    const QString serial = flashSerial();
    ASSERT_FALSE(serial.isEmpty());
    const QString key = serial;
    plugBootloader(serial.toStdString(), "tud",
                   {{"getvar.cid", "ZELTO001"}, {"getvar.mid", "PX1000"}, {"getvar.version-bootloader", "1.0.1"},
                    {"getvar.version-main", "1.0 release"}, {"getvar.imei", "356938035643809"},
                    {"getvar.battery-status", "good"}});
    const QString package = writePackage(state(), "cidnum: ZELTO001\nmodelid: PX1000\n");
    const QByteArray script = QStringLiteral(R"({
        "checkin": [{"reply": {"stats_ok": true, "time_msec": "1700000000000",
          "intent": [{"action": "android.server.checkin.FOTA_UPDATE", "data_uri": "{base}/fota/Z_2.0.zip",
            "pkgFileName": "Z_2.0.zip", "imageId": 7,
            "extra": [{"name": "promptMessage", "value": "Zelto firmware 2.0"},
                      {"name": "promptSize", "value": "%2 B"}]}]}}],
        "package": {"path": "%1", "urlPath": "/fota/Z_2.0.zip"}})")
                                 .arg(package)
                                 .arg(QFileInfo(package).size())
                                 .toUtf8();
    QString error;
    const auto service = FakeFotaService::fromScript(script, 0, &error);
    ASSERT_TRUE(service) << qPrintable(error);
    {
        OBLUserDefaults::setObject(FOTAServiceSettings::allowLoopbackHttpKey, true);
        for (const QString& host : {FOTAServiceSettings::checkinHostKey, FOTAServiceSettings::checkinHostChinaKey,
                                    FOTAServiceSettings::reportHostKey, FOTAServiceSettings::reportHostChinaKey})
            OBLUserDefaults::setObject(host, service->baseURL());
    }
    // The stand-in answers on loopback whatever the route table says.
    QVFOTAWindowViewController::setConnectivityCheck([] { return true; });

    // The phone and one other carrier phone as earlier connections left them.
    const auto client = FOTAClient::sharedFOTAClient();
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(FOTAClient::workingFolder() + QStringLiteral("/wqdevices.db")));
        for (const QString& phone : {QStringLiteral("OTHER-PHONE"), key})
            ASSERT_TRUE(db.executeUpdate(
                QStringLiteral("INSERT INTO wqdevicestable (SerialNumber, Status, Version) VALUES (?,?,?)"),
                {WQDeviceManager::storedKey(phone), 0, QStringLiteral("1.0")}));
    }
    WQDeviceManager* registry = client->getDeviceManager();
    registry->setOsModeType(int(WQDeviceManager::ModeTud));
    registry->setCurrentSerialNumber(key);
    FOTADeviceMgr::sharedFOTADeviceMgr()->attachRegistry(client);

    const auto presenter = std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
    ASSERT_TRUE(presenter);
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    const auto manager = FOTAManager::sharedFOTAManager();
    const auto idle = [&] {
        const QDeadlineTimer guard(std::chrono::minutes(5));
        while (manager->operationCount() > 0 && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
    };
    QList<int> keyStatuses;
    presenter->answerWindow(QStringLiteral("QVUpgradeViewController"), [&](QDialog&) {
        const auto window = summary->upgradeVC();
        // The check-in the window's opening started ends in the offer.
        idle();
        // The connected phone comes first; the other knows nothing newer.
        EXPECT_EQ(window->deviceSerialNumbers().value(0), key);
        EXPECT_EQ(window->devicesModel().rows().at(1).deviceStatus, 35);
        EXPECT_EQ(window->devicesArrayController().selectedRows().size(), 1);
        EXPECT_EQ(window->devicesModel().rows().at(0).deviceStatus, 20);

        auto* upgrade = window->view()->findChild<QPushButton*>(QStringLiteral("upgradeButn"));
        EXPECT_TRUE(upgrade && upgrade->isEnabled());
        if (upgrade)
            upgrade->click();
        EXPECT_EQ(window->downloadingSerialNumber(), key);
        // Each status the window takes for the phone, as it comes.
        QObject::connect(&window->devicesModel(), &QAbstractItemModel::dataChanged, [&] {
            const int status = window->devicesModel().rows().at(0).deviceStatus;
            if (keyStatuses.isEmpty() || keyStatuses.last() != status)
                keyStatuses.append(status);
        });
        idle();
        const FOTAWindowControls& controls = window->controls();
        EXPECT_EQ(window->devicesModel().rows().at(0).deviceStatus, 23);
        EXPECT_EQ(window->devicesModel().rows().at(0).availableVersion, QStringLiteral("2.0"));
        EXPECT_FALSE(controls.progressVisible);
        EXPECT_TRUE(controls.closeEnabled);
        EXPECT_TRUE(window->downloadingSerialNumber().isEmpty());
        // The download was shown to its end.
        EXPECT_TRUE(window->flashSerialNumber().isEmpty());
        return 0;
    });
    summary->showUpdateWindow();
    EXPECT_TRUE(keyStatuses.contains(3));
    EXPECT_TRUE(keyStatuses.contains(22));
    EXPECT_EQ(keyStatuses.value(keyStatuses.size() - 1), 23);
    EXPECT_EQ(registry->getStatusForDevice(key), 23);
}

} // namespace
