// A desktop in a process of its own that finds the emulated phone through
// the device manager (under umockdev-run, with the test's fake adb), waits
// until it is mounted and runs one full synchronisation of its media, so
// that a test can kill it in the middle of an import. It uses the home of
// its parent (HOME and XDG_* are inherited): the library and the sync
// databases are the parent's files.
//
//   orbilo_device_sync_e2e_child <organisation> <application> <phone root> <Conduo bundle> <fake adb>
//                                <seed: seed | noseed | contacts:<first>-<last>>
//                                <hold: none | gallery:<n> | playlist:<n> | contacts:<n>>
//
// Says "mounted <serial>" once the phone is mounted, and puts the phone's
// own playlist in its playlist files; with "seed" also a library playlist
// selected for the phone in the library. With a hold, the n-th
// phone file fetched into the library during the gallery import, or during
// the import of the phone's playlist, says "held <pid>" and waits there for
// the kill. Says "done" when the synchronisation ended.
//
// With "contacts:<first>-<last>" it synchronises the contacts row alone,
// through the tests' PIM bundles, after adding the phone contacts
// "Phone<first>" to "Phone<last>" (none when last < first); the hold
// "contacts:<n>" is the test plug-in's n-th phone read of the pass. Before
// "done" it says "phone <name> <number>" for each contact the phone has.
#include "EmulatedPhoneSync.h"

#include "AdbRunner.h"
#include "DevicePlaylist.h"
#include "FolderVolumeService.h"
#include "FrontedDeviceMgr.h"
#include "OBLCrashTrace.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMusic.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCPIMOperation.h"
#include "RUDURContactsService.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "libMTPLogLevel.h"
#include "pim_plugin/TestCardoraShared.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

using namespace synce2e;

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// A library playlist of one library song, selected for the phone.
bool seedLibrary(const PCSyncDevicePtr& phone, const QString& home)
{
    const QString song = home + QStringLiteral("/Music/lib.wav");
    if (!syncmediatest::writeWav(song, 880))
        return false;
    PCMediaFields fields;
    fields.mediaID = QStringLiteral("LIB-SONG-1");
    fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
    fields.mediaPath = song;
    fields.mediaName = QStringLiteral("lib");
    fields.mediaSize = QFileInfo(song).size();
    fields.mediaDate = QFileInfo(song).lastModified().toUTC();
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    if (!store->insertNewObject(fields) || !store->save(nullptr, nullptr))
        return false;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    if (media->insertIntoPlaylist(kLibraryPlaylistID, kLibraryPlaylistName, PCMediaDatabase::defaultRootID, 0).isNull())
        return false;
    media->addMediaToPlaylist(*fields.mediaID, kLibraryPlaylistID);
    const auto database = phone->deviceOperation()->deviceSyncDatabase();
    return database
           && database->createDevicePlaylist(kLibraryPlaylistName, kLibraryPlaylistID, 1'600'000'000.0, 0, -1)
           && database->addMusicToPlaylist(*fields.mediaID, kLibraryPlaylistID);
}

const QString kContactsAccountName = QStringLiteral("vorl");
const QString kContactsAccountType = QStringLiteral("com.zelto.android.vorl");

bool addPhoneContacts(DCDevice& device, int first, int last)
{
    for (int n = first; n <= last; ++n) {
        OBLError error;
        const auto added = RUDURContactsServiceAddRawContact(
            device,
            *testCardoraPhoneRow(QStringLiteral("Phone%1").arg(n), QStringLiteral("+4960%1").arg(n), 0,
                                 kContactsAccountName, kContactsAccountType,
                                 QStringLiteral("2026-01-01 08:00:00")),
            0, &error);
        if (!added)
            return false;
    }
    return true;
}

void sayPhoneContacts(DCDevice& device)
{
    OBLError error;
    const auto rows =
        RUDURContactsServiceGetMetaDataOfRawContacts(device, kContactsAccountName, kContactsAccountType, 0, &error);
    if (!rows)
        return;
    for (const auto& row : rows->contactsMetaDatas().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>())) {
        if (!row || row->iDeleted() != 0)
            continue;
        if (const auto contact = RUDURContactsServiceGetRawContact(device, row->lID(), true, 0, &error)) {
            const auto [name, number] = testCardoraNameAndNumber(*contact);
            say("phone " + name.toUtf8() + ' ' + number.toUtf8());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s <organisation> <application> <phone root> <bundle> <adb> <seed> <hold>\n",
                     argv[0]);
        return 2;
    }
    obltesting::traceCrashes();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLocal8Bit(argv[1]));
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    const QString phoneRoot = QString::fromLocal8Bit(argv[3]);
    setConduoBundleFolder(QString::fromLocal8Bit(argv[4]));
    AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromLocal8Bit(argv[5]));
    const bool seeding = qstrcmp(argv[6], "seed") == 0;
    const QString contactsSeed = QString::fromLocal8Bit(argv[6]);
    const bool contacts = contactsSeed.startsWith(QLatin1String("contacts:"));
    const QString hold = QString::fromLocal8Bit(argv[7]);
    const QString holdStep = hold.section(u':', 0, 0);
    const int holdAt = hold.section(u':', 1, 1).toInt();

    const auto volumes = std::make_shared<FolderVolumeService>();
    VolumeService::setShared(volumes);
    const auto mgr = std::make_shared<FrontedDeviceMgr>(phoneRoot, volumes);
    OBLSingleton<PCDeviceMgr>::replace(mgr);
    mgr->startDeivceMonitoring();
    const auto mounted = [&] {
        const auto phones = mgr->phoneDeviceArray();
        return phones.size() == 1 && phones.first()->deviceState() == 3;
    };
    if (!pumpFor(mounted, std::chrono::seconds(90))) {
        std::fprintf(stderr, "the phone was not mounted\n");
        return 3;
    }
    mgr->joinWorkers();
    const PCSyncDevicePtr phone = mgr->phoneDeviceArray().first();
    const auto operation = phone->deviceOperation();
    say("mounted " + phone->deviceUUID().toUtf8());
    // The emulated phone mirrors its media store's playlists into its
    // playlist files when a desktop connects, and a file that a killed
    // desktop left never reached that store: the phone's playlist is laid
    // again after each mount, the same file each time.
    OBLError error;
    if (!layPhonePlaylist(phone, phoneRoot, &error) || (seeding && !seedLibrary(phone, QDir::homePath()))) {
        std::fprintf(stderr, "seeding failed\n");
        return 4;
    }

    const auto device = std::dynamic_pointer_cast<DCDevice>(phone->device());
    if (contacts) {
        // The contacts row alone, the newer copy winning, through the tests'
        // bundles; the plug-in holds at the chosen phone read itself.
        const QString range = contactsSeed.section(u':', 1);
        if (!device || !addPhoneContacts(*device, range.section(u'-', 0, 0).toInt(), range.section(u'-', 1).toInt())) {
            std::fprintf(stderr, "seeding contacts failed\n");
            return 4;
        }
        const auto& rows = phone->deviceMediaDataArray();
        for (qsizetype index = 0; index < rows.size(); ++index) {
            PCDeviceMediaSyncOption option = rows[index]->syncOption();
            option.setSyncON(index == 2 ? 1 : 0);
            if (index == 2) {
                option.setSyncMode(IPimora::AddressBook);
                option.setSyncExternalOption(0x20);
            }
            rows[index]->setSyncOption(option);
        }
        PCPIMOperation::sharedPCPIMOperation()->setPlugInsFolder(QStringLiteral(ORBILO_SYNC_E2E_PLUGINS_DIR));
        if (holdStep == QLatin1String("contacts"))
            qputenv(testCardoraHoldVariable, QByteArray::number(holdAt));
    } else {
        // The media rows only: the PIM bundle is not loaded here.
        switchRowsOn(*phone);
        for (const int index : {2, 3, 5}) {
            PCDeviceMediaSyncOption option = phone->deviceMediaDataArray()[index]->syncOption();
            option.setSyncON(0);
            phone->deviceMediaDataArray()[index]->setSyncOption(option);
        }
    }
    OBLUserDefaults::setObject(phone->deviceUUID() + QStringLiteral("ImportAllPhotos"), true);

    // The hold sits in the log line the device writes before it copies a
    // phone file, on the thread that copies it.
    std::atomic<bool> inPlaylistImport{false};
    std::atomic<int> fetched{0};
    PCLogControl::setTestLineSink([&](const std::string& text) {
        const QString line = QString::fromStdString(text);
        if (line.startsWith(QLatin1String("import phone playlist: ")))
            inPlaylistImport = true;
        if (!line.startsWith(QLatin1String("--->getFile:")) || !line.contains(QLatin1String(" fromDevicePath:")))
            return;
        const bool gallery = line.contains(QLatin1String(" fromDevicePath:") + kVolume + QLatin1String("/DCIM/"));
        const bool counts = (holdStep == QLatin1String("gallery") && gallery)
                            || (holdStep == QLatin1String("playlist") && inPlaylistImport && !gallery);
        if (counts && ++fetched == holdAt) {
            say("held " + QByteArray::number(qint64(::getpid())));
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
    });

    phone->setDeviceState(4);
    operation->syncDevice();
    const bool ended = pumpFor(
        [&] {
            return !operation->isSyncing() && OBLTaskQueue::sharedOBLTaskQueue()->operations().empty()
                   && phone->deviceState() == 3;
        },
        std::chrono::seconds(120));
    PCLogControl::setTestLineSink({});
    if (!ended) {
        std::fprintf(stderr, "the synchronisation did not end\n");
        return 5;
    }
    if (contacts && device) {
        sayPhoneContacts(*device);
        // With the PIM bundles loaded the program's end sometimes did not
        // come within a minute; what is checked here is the data, so this
        // desktop ends at once.
        say("done");
        std::_Exit(0);
    }
    say("done");
    mgr->stopDeviceMonitoring(true);
    VolumeService::setShared(nullptr);
    return 0;
}
