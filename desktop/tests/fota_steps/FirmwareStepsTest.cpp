// A carrier phone taken through a whole update: check-in, download and
// flash queued as one session (flags 7) on the task manager, against the
// firmware services' stand-in in-process, the fake adb's phone in Tud mode
// and the fake fastboot, with the real registry, engine and queues.
#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "FOTAServiceSettings.h"
#include "FakeFotaService.h"
#include "FlashRomManager.h"
#include "FlashTestSupport.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "ReportManager.h"
#include "VLDatabase.h"
#include "WQDeviceManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include "OBLUserDefaults.h"

#include <gtest/gtest.h>

namespace {

class FirmwareStepsTest : public FlashToolTest
{
protected:
    void TearDown() override
    {
        // The engine's workers and files go before the home that holds them.
        OBLSingleton<FOTAManager>::reset();
        OBLSingleton<FOTAClient>::reset();
        FlashToolTest::TearDown();
    }

    // The statuses announced for the key, in order, as the main thread
    // hears them.
    QList<int> m_statuses;
};

TEST_F(FirmwareStepsTest, aSessionOfAllThreeStepsTakesThePhoneFromOfferToUpdated)
{
    const QString serial = flashSerial();
    ASSERT_FALSE(serial.isEmpty());
    const QString key = serial;
    plugBootloader(serial.toStdString(), "tud",
                   {{"getvar.cid", "ZELTO001"}, {"getvar.mid", "PX1000"}, {"getvar.version-bootloader", "1.0.1"},
                    {"getvar.version-main", "1.0 release"}, {"getvar.imei", "356938035643809"},
                    {"getvar.battery-status", "good"}});
    const QString package = writePackage(state(), "cidnum: ZELTO001\nmodelid: PX1000\n");
    const QString reports = state() + QStringLiteral("/reports.jsonl");
    const QByteArray script = QStringLiteral(R"({
        "checkin": [{"reply": {"stats_ok": true, "time_msec": "1700000000000",
          "intent": [{"action": "android.server.checkin.FOTA_UPDATE", "data_uri": "{base}/fota/Z_2.0.zip",
            "pkgFileName": "Z_2.0.zip", "imageId": 7,
            "extra": [{"name": "promptMessage", "value": "Zelto firmware 2.0"},
                      {"name": "promptSize", "value": "%3 B"}]}]}}],
        "package": {"path": "%1", "urlPath": "/fota/Z_2.0.zip"},
        "reportSink": "%2"})")
                                 .arg(package, reports)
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

    // The phone as an earlier connection in its system left it, now in the
    // maker's update mode.
    const auto client = FOTAClient::sharedFOTAClient();
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(FOTAClient::workingFolder() + QStringLiteral("/wqdevices.db")));
        ASSERT_TRUE(db.executeUpdate(
            QStringLiteral("INSERT INTO wqdevicestable (SerialNumber, Status, Version) VALUES (?,?,?)"),
            {WQDeviceManager::storedKey(key), 0, QStringLiteral("1.0")}));
    }
    WQDeviceManager* registry = client->getDeviceManager();
    registry->setOsModeType(int(WQDeviceManager::ModeTud));
    registry->setCurrentSerialNumber(key);

    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(FOTA_StatusChanged_Notification), [&](const OBLNotification& notification) {
            const auto* object = std::any_cast<QVariantList>(&notification.object());
            if (object && object->size() == 2 && object->at(0).toString() == key)
                m_statuses.append(object->at(1).toInt());
        });

    const auto manager = FOTAManager::sharedFOTAManager();
    manager->resetTask(key, {}, nullptr);
    manager->addSession(key, FOTAManager::StepCheckIn | FOTAManager::StepDownload | FOTAManager::StepFlash);
    ASSERT_TRUE(manager->start());
    // The steps run on the manager's queue; their announcements hop here.
    // The deadline only keeps a hung step from holding the run for ever.
    const QDeadlineTimer guard(std::chrono::minutes(5));
    while ((manager->operationCount() > 0 || m_statuses.isEmpty() || m_statuses.last() < 20) && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    EXPECT_EQ(m_statuses, (QList<int>{20, 3, 4, 22, 23}));
    EXPECT_EQ(registry->getStatusForDevice(key), 23);
    EXPECT_EQ(registry->getDevice(key).value(QStringLiteral("AvailableVersion")).toString(), QStringLiteral("2.0"));
    // The package and its unpacked images are gone once flashed.
    EXPECT_FALSE(QFileInfo::exists(FOTAClient::workingFolder() + QStringLiteral("/Z_2.0.zip")));
    EXPECT_FALSE(QFileInfo::exists(FlashRomManager::unzipFolderForDevice(key)));
    // The tool was driven through the flash and the phone restarted.
    const QByteArray log = fastbootLog();
    EXPECT_TRUE(log.contains("flash zip")) << log.constData();
    EXPECT_TRUE(log.contains("reboot")) << log.constData();
    // The verification and the flash were reported to the service.
    client->getReportManager()->waitForReports();
    QFile sink(reports);
    ASSERT_TRUE(sink.open(QIODevice::ReadOnly));
    const QByteArray sent = sink.readAll();
    EXPECT_TRUE(sent.contains("VERIFY_SUCCESS")) << sent.constData();
    EXPECT_TRUE(sent.contains("INSTALL_SUCCESS")) << sent.constData();
}

} // namespace
