// A desktop in a process of its own that sends one song to the emulated
// phone through the device task runner, so that a test can kill it in the
// middle of the send. It uses the home of its parent (HOME and XDG_* are
// inherited), so the phone's sync database is the parent's file.
//
//   orbilo_runner_send_child <phone root> <bridge port> <phone UUID> <song> <media ID>
//
// Says "ready" before the hand-over and "done" when the task has finished.
#include "FolderDevice.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceTask.h"
#include "PCSyncDevice.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <phone root> <bridge port> <phone UUID> <song> <media ID>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString uuid = QString::fromLocal8Bit(argv[3]);

    auto device = std::make_shared<FolderDevice>();
    QString failure;
    if (!device->attach(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]).toInt(), &failure)) {
        std::fprintf(stderr, "attach: %s\n", qPrintable(failure));
        return 3;
    }
    device->setServiceRoad(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(uuid);
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    phone->deviceOperation()->setDeviceSyncDatabase(
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(uuid));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    auto song = std::make_shared<PCDeviceMedia>();
    song->setMediaID(QString::fromLocal8Bit(argv[5]));
    song->setType(1);
    song->setHostMediaPath(QString::fromLocal8Bit(argv[4]));
    song->setHostMediaModifiedDate(QDateTime::currentDateTimeUtc());
    song->setDeviceMediaPath(QStringLiteral("@"));

    OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
        [](const OBLNotification&) {
            std::printf("done\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        OBLNotificationCenter::Delivery::MainThread);

    std::printf("ready\n");
    std::fflush(stdout);
    PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(phone, QList<PCDeviceMediaPtr>{song}, {});
    const int code = app.exec();
    device->detach();
    return code;
}
