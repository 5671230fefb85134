// A desktop in a process of its own that runs the sync engine's gallery
// import and then its two-way playlist pass against a folder phone, so that
// a test can kill it in the middle of either. It uses the home of its parent
// (HOME and XDG_* are inherited): the library and the sync databases are
// the parent's files.
//
//   orbilo_device_sync_media_child <organisation> <application> <phone folder> <hold: none | gallery:<n> | playlist:<n>>
//
// The organisation and application names are the parent's, so that the
// data folder is the same.
//
// With a hold, the n-th phone file fetched during that step (from 1) says
// "held" and waits there for the kill. Says "done" when both steps ended.
#include "SyncPhone.h"

#include "OBLMainThread.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "VLResultSet.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace syncmediatest;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <organisation> <application> <phone folder> <hold>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLocal8Bit(argv[1]));
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    const QString hold = QString::fromLocal8Bit(argv[4]);
    const QString holdStep = hold.section(u':', 0, 0);
    const int holdAt = hold.section(u':', 1, 1).toInt();

    auto device = std::make_shared<SyncPhone>();
    device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), kPhoneName);
    device->setStorages(
        {{QStringLiteral("internalStorage"), kMount, QString::fromLocal8Bit(argv[3]), 1ull << 32, 1ull << 31}});
    const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(kPhoneUUID);
    phone->setDeviceName(kPhoneName);
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    const auto operation = phone->deviceOperation();
    operation->setDeviceSyncDatabase(database);
    operation->createMusicSyncPath();
    operation->createGallerySyncPath();
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    auto record = std::make_shared<PCSyncDeviceRecord>();
    record->setDeviceUUID(kPhoneUUID);
    record->setDeviceName(kPhoneName);

    std::atomic<QString*> step{nullptr};
    QString gallery = QStringLiteral("gallery");
    QString playlist = QStringLiteral("playlist");
    std::atomic<int> fetched{0};
    device->script().add({.operation = QStringLiteral("getFile"), .effect = [&](const QStringList&) {
                              const QString* now = step.load();
                              if (!now || *now != holdStep)
                                  return;
                              if (++fetched == holdAt) {
                                  std::printf("held\n");
                                  std::fflush(stdout);
                                  for (;;)
                                      std::this_thread::sleep_for(std::chrono::hours(1));
                              }
                          }});

    step = &gallery;
    operation->importDeviceGallery(record);
    step = &playlist;
    fetched = 0;
    // The selection a full synchronisation's end leaves: the playlists
    // imported before.
    QStringList selection;
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistState = 1"));
        while (rows && rows->next())
            selection.append(rows->stringForColumn(QStringLiteral("id")));
    }
    operation->syncDevicePlaylist_2(selection, record, 1);
    OBLMainThread::runPending();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
