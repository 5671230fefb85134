// The device manager on the emulated phone road: the USB bus mocked by
// umockdev, the fake adb, tervane-host as the phone, and its volumes handed
// over as folder volumes. The real manager with its real DeviceConnector
// sees the phone plug in, readies and mounts it, and sees it go; then the
// program itself watches for phones from launch on the same road and quits
// while the phone is present.
//
// The program runs under umockdev-wrapper (CTest starts it so); run alone,
// its cases are skipped.
#include "DeviceMgrTestSupport.h"

#include "DCError.h"
#include "DCLogCapture.h"
#include "DeviceConnector.h"
#include "FolderVolumeService.h"
#include "FrontedDeviceMgr.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCDeviceDatabase.h"
#include "FileProcessInfo.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMusic.h"
#include "PCDeviceStorageInfo.h"
#include "UMSDevice.h"
#include "USBScanner.h"
#include "UdevPhoneRoad.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace devicemgr;
using namespace plugtest;

namespace {

QStringList methodsOf(const QStringList& events)
{
    QStringList methods;
    for (const QString& event : events)
        methods << event.section('(', 0, 0);
    return methods;
}

// The PIDs of the machine's real adb programs (a server among them).
QSet<int> realAdbProcesses()
{
    QSet<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == QLatin1String("/usr/bin/adb"))
            pids.insert(pid);
    }
    return pids;
}

// The programs whose parent is this process, by executable name.
QStringList childPrograms()
{
    QStringList names;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).toInt() != getpid() || fields.at(0) == QLatin1String("Z"))
            continue;
        // A child in the middle of its exit has no program left to name: it
        // is ending, not left over.
        const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))).fileName();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Runs the main thread's queue until done() holds or the limit passes;
// whether it held.
bool pumpFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int childOf(qint64 parent)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent)
            return entry.toInt();
    }
    return 0;
}

} // namespace

class desktopDeviceMgrHost : public udevplugtest::UdevPhoneRoadTest
{
protected:
    void SetUp() override
    {
        UdevPhoneRoadTest::SetUp();
        if (IsSkipped())
            return;
        adbBefore = realAdbProcesses();
        volumes = std::make_shared<FolderVolumeService>();
        VolumeService::setShared(volumes);
        root = QString::fromStdString(phoneRoot("phone"));
        // A phone with a card slot: its internal volume and its card, which
        // it hands over when asked.
        QFile build(root + "/system/build.prop");
        ASSERT_TRUE(build.open(QIODevice::Append));
        build.write("ro.sdcard2=1\n");
        build.close();
        QDir().mkpath(root + "/storage/ext_sd");
        QFile conf(root + "/data/system/volumes.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("/storage/emulated/0 mounted primary internal Internal storage\n"
                   "/storage/ext_sd mounted secondary removable SD card\n");
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            VolumeService::setShared(nullptr);
            // Neither started nor ended: the machine's adb is left alone.
            EXPECT_EQ(realAdbProcesses(), adbBefore);
        }
        UdevPhoneRoadTest::TearDown();
    }

    std::shared_ptr<FolderVolumeService> volumes;
    QString root;
    QSet<int> adbBefore;
};

TEST_F(desktopDeviceMgrHost, theManagerReadiesAndMountsAPluggedPhoneAndListsNothingOnceItGoes)
{
    DCLogCapture log;
    const auto mgr = std::make_shared<FrontedDeviceMgr>(root, volumes);
    OBLSingleton<PCDeviceMgr>::replace(mgr);
    RecordingDelegate recorder;
    mgr->setDeviceDelegate(&recorder);
    mgr->setFilesDelegate(&recorder);
    mgr->setMediaDelegate(&recorder);
    ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
    mgr->startDeivceMonitoring();
    ASSERT_TRUE(eventually([&] { return mgr->deviceConnector().usbScanner().monitorInitialized(); }));
    const QString phone = plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));

    ASSERT_TRUE(pumpUntil([&] { return recorder.events().filter("deviceMounted(").size() == 1; }))
        << qPrintable(recorder.events().join('\n'));
    mgr->joinWorkers();
    // The base information is a report of its own, beside the sequence.
    QStringList sequence = recorder.events();
    sequence.removeIf([](const QString& event) { return event.startsWith("deviceBaseInfo("); });
    EXPECT_EQ(methodsOf(sequence), (QStringList{"deviceDetected", "deviceDetected:data", "deviceApkReady", "mediaReady",
                                                "deviceReady", "filesReady", "deviceMounted"}))
        << qPrintable(recorder.events().join('\n'));
    EXPECT_EQ(recorder.offMainThread(), 0);
    EXPECT_EQ(log.count("(=^_^=) connect OK"), 1) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(sequence.at(1).endsWith(", Zelto Z5)")) << qPrintable(sequence.at(1));
    EXPECT_EQ(recorder.readyDesc(), "Zelto Z5");

    const QList<PCSyncDevicePtr> listed = mgr->phoneDeviceArray();
    ASSERT_EQ(listed.size(), 1);
    const PCSyncDevicePtr mounted = listed.first();
    EXPECT_EQ(mounted->deviceState(), 3);
    EXPECT_EQ(mgr->currentConnectedDevice(), mounted);
    const QString uuid = mounted->deviceUUID();
    ASSERT_FALSE(uuid.isEmpty());
    EXPECT_EQ(sequence.last(), "deviceMounted(" + uuid + ")");
    EXPECT_EQ(mounted->deviceStorage(), internalStorageKey);
    EXPECT_GT(mounted->deviceTotalSize(), 0u);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(QFileInfo::exists(data + "/DeviceDB/" + uuid + ".db3"));
    {
        VLDatabase db;
        ASSERT_TRUE(db.open(data + "/PCDevice.db3"));
        auto rows = db.executeQuery("SELECT devicePID, deviceVID FROM deviceAttribute");
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->intForColumnIndex(0), UmsPhone);
        EXPECT_EQ(rows->intForColumnIndex(1), int(USBScanner::makerVendorID()));
        EXPECT_FALSE(rows->next());
    }

    recorder.clear();
    adb->unplug("SER1");
    unplug(phone);
    EXPECT_TRUE(pumpUntil([&] { return !recorder.events().filter("deviceVanished(").isEmpty(); }))
        << qPrintable(recorder.events().join('\n'));
    EXPECT_EQ(recorder.events().filter("deviceVanished(").value(0), "deviceVanished(" + uuid + ")");
    EXPECT_TRUE(mgr->phoneDeviceArray().isEmpty());
    EXPECT_FALSE(mgr->currentConnectedDevice());
    mgr->stopDeviceMonitoring(true);
    mgr->setDeviceDelegate(nullptr);
    mgr->setFilesDelegate(nullptr);
    mgr->setMediaDelegate(nullptr);
}

TEST_F(desktopDeviceMgrHost, theProgramWatchesFromLaunchLogsTheMountAndQuitsWhileThePhoneIsThere)
{
    // Orphans of the program come to this process, so none can hide.
    struct Subreaper
    {
        Subreaper() { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
        ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } subreaper;
    ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
    // The USB monitor the program starts outlives it by design: none here
    // (the monitor has tests of its own).
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, homePath() + "/none/OBLMonitor");
    // The program reads it from the file.
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());

    // The program's Conduo, with this test's catalogue: a library folder of
    // its own ahead of the build's.
    const QString libraries = homePath() + "/lib";
    ASSERT_TRUE(QDir().mkpath(libraries));
    ASSERT_TRUE(QFile::link(QDir(QStringLiteral(ORBILO_LIBRARY_DIR)).filePath("libConduo.so"),
                            libraries + "/libConduo.so"));
    ASSERT_TRUE(QDir(homePath()).rename("Conduo", libraries + "/Conduo"));
    const QString devices = homePath() + "/phone.umockdev";
    QFile record(devices);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(plugRecord(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1")).toUtf8());
    record.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LD_LIBRARY_PATH", libraries);
    environment.remove("LD_PRELOAD");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start("umockdev-run", {"-d", devices, "--", QStringLiteral(ORBILO_PROGRAM)});
    // The waits end at the program's own reports; their limits only keep a
    // hung program from hanging the run, so they are far beyond what a
    // machine loaded by other work takes.
    constexpr int guardMilliseconds = 300'000;
    ASSERT_TRUE(program.waitForStarted(guardMilliseconds));
    QByteArray output;
    const bool mounted = eventually(
        [&] {
            program.waitForReadyRead(50);
            output += program.readAll();
            return output.contains("deviceMounted name[") || program.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(guardMilliseconds / 1000));
    EXPECT_TRUE(mounted && output.contains("deviceMounted name[Zelto Z5]")) << output.toStdString();
    // Its forwards took ports of this test's own range, not the fixed ones
    // other programs on the machine may hold.
    ASSERT_GT(adb->firstLocalPort(), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("try to forwardPort. localPort[%1]").arg(adb->firstLocalPort()).toUtf8()))
        << output.toStdString();
    EXPECT_FALSE(output.contains("localPort[9999]")) << output.toStdString();

    // Quit with the phone present: the program is umockdev-run's child.
    const int orbilo = childOf(program.processId());
    ASSERT_GT(orbilo, 0);
    ::kill(orbilo, SIGTERM);
    EXPECT_TRUE(program.waitForFinished(guardMilliseconds)) << output.toStdString();
    output += program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("obl exit stop end...")) << output.toStdString();
    // Only the fake adb's server may outlive the program, as adb's does.
    QStringList left = childPrograms();
    left.removeAll("fake-adb");
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    // The program restarted the debug bridge's server: the fake's, which
    // served it, not the machine's (checked when the case ends).
    EXPECT_TRUE(output.contains("executing adb task [adb kill-server]")) << output.toStdString();
    QFile daemonLog(QString::fromStdString(adb->stateFolder()) + "/daemon.log");
    ASSERT_TRUE(daemonLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(daemonLog.readAll().contains("listening on tcp:"));
}

// The road as scripts/run drives it: the plain manager (no front of the
// test's own), so the fake adb's forwards carry the emulated phone's front,
// which refuses mass storage. The phone keeps its volumes: both storages
// come from its volume list with their free space, a song goes through the
// phone service, and an unplug and replug on either side brings it back.
TEST_F(desktopDeviceMgrHost, theEmulatedPhoneKeepsItsVolumesTakesASongAndComesBackAfterEachReplug)
{
    using namespace std::chrono_literals;
    // What the user waits for at most from a replug to the mounted phone,
    // beyond the time the first mount took.
    constexpr auto remountLimit = 15s;
    // Waits for events are generous: a loaded machine is slow.
    constexpr auto eventLimit = 90s;

    DCLogCapture log;
    const auto mgr = std::make_shared<PCDeviceMgr>();
    OBLSingleton<PCDeviceMgr>::replace(mgr);
    RecordingDelegate recorder;
    mgr->setDeviceDelegate(&recorder);
    mgr->setFilesDelegate(&recorder);
    mgr->setMediaDelegate(&recorder);
    ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
    mgr->startDeivceMonitoring();
    ASSERT_TRUE(eventually([&] { return mgr->deviceConnector().usbScanner().monitorInitialized(); }));
    const auto plugged = std::chrono::steady_clock::now();
    QString phone = plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));
    const auto mounts = [&] { return recorder.events().filter("deviceMounted(").size(); };
    ASSERT_TRUE(pumpFor([&] { return mounts() == 1; }, eventLimit)) << qPrintable(recorder.events().join('\n'));
    // A remount does the work of the first mount again: on a machine loaded
    // by other work it is as slow, so the user's wait is measured beyond it.
    const auto firstMount = std::chrono::steady_clock::now() - plugged;

    const QList<PCSyncDevicePtr> listed = mgr->phoneDeviceArray();
    ASSERT_EQ(listed.size(), 1);
    const auto device = std::dynamic_pointer_cast<UMSDevice>(listed.first()->device());
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->keepsVolumes());
    EXPECT_EQ(log.count("the phone keeps its volumes*"), 1) << qPrintable(log.lines().join('\n'));
    EXPECT_EQ(log.count("getDevicestorageInfos Exception: no kind for the mount point"), 0);
    EXPECT_EQ(log.count("deviceMount: device has no default storage"), 0);
    const PCDeviceStorageInfoPtr internal = device->internalStorage();
    const PCDeviceStorageInfoPtr external = device->externalStorage();
    ASSERT_TRUE(internal && external);
    EXPECT_EQ(internal->mountPoint(), "/storage/emulated/0");
    EXPECT_EQ(external->mountPoint(), "/storage/ext_sd");
    for (const PCDeviceStorageInfoPtr& storage : {internal, external}) {
        EXPECT_GT(storage->freeSize(), 0u) << qPrintable(storage->mountPoint());
        EXPECT_LE(storage->freeSize(), storage->storageSize()) << qPrintable(storage->mountPoint());
    }
    EXPECT_EQ(device->defaultStorage(), internal);

    // A song of the library lands in the phone's music folder.
    const QString song = homePath() + "/Library/Harbour Song.mp3";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(song).path()));
    QFile songFile(song);
    ASSERT_TRUE(songFile.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("ID3\x03\x00", 5) + QByteArray(40000, 'x');
    songFile.write(bytes);
    songFile.close();
    auto media = std::make_shared<PCDeviceMedia>();
    media->setType(1);
    media->setHostMediaPath(song);
    media->setDeviceMediaPath(QStringLiteral("@"));
    OBLError error;
    log.clear();
    const bool sent = device->sendMedia(media, internalStorageKey, nullptr, &error);
    ASSERT_TRUE(sent) << errorDescription(error).toStdString() << "\n" << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(media->deviceMediaPath().startsWith("/storage/emulated/0/")) << qPrintable(media->deviceMediaPath());
    EXPECT_TRUE(media->deviceMediaPath().contains("music", Qt::CaseInsensitive)) << qPrintable(media->deviceMediaPath());
    QFile landed(root + media->deviceMediaPath());
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly)) << qPrintable(landed.fileName());
    EXPECT_EQ(landed.readAll(), bytes);

    // Nothing of the phone is the computer's to give back: no unplugging
    // safely, and the file browser works through the phone service.
    EXPECT_FALSE(device->needUnplugNotify());
    const QString mount = internal->mountPoint();
    const auto topFolder = device->fmGetItemsInFolder(QStringLiteral("/"), internalStorageKey, &error);
    ASSERT_TRUE(topFolder) << errorDescription(error).toStdString();
    QStringList names;
    for (const PCFileAttrPtr& item : *topFolder)
        names.append(item->name() + (item->isFolder() ? QStringLiteral("/") : QString()));
    EXPECT_TRUE(names.contains(QStringLiteral("mobile/"))) << qPrintable(names.join(' '));
    const PCFileAttrPtr made = device->fmCreateFolder(QStringLiteral("/Journey Folder"), internalStorageKey, &error);
    ASSERT_TRUE(made) << errorDescription(error).toStdString();
    EXPECT_EQ(made->fullPath(), QStringLiteral("/Journey Folder"));
    EXPECT_TRUE(made->isFolder());
    EXPECT_TRUE(QFileInfo(root + mount + QStringLiteral("/Journey Folder")).isDir());
    const QString note = homePath() + QStringLiteral("/Library/Field Note.txt");
    QFile noteFile(note);
    ASSERT_TRUE(noteFile.open(QIODevice::WriteOnly));
    noteFile.write("carried both ways\n");
    noteFile.close();
    const QString onPhone = mount + QStringLiteral("/Journey Folder/Field Note.txt");
    device->fmCopyItem(std::make_shared<FileProcessInfo>(note, onPhone, false), 1, internalStorageKey, nullptr, &error);
    QFile sentNote(root + onPhone);
    ASSERT_TRUE(sentNote.open(QIODevice::ReadOnly)) << errorDescription(error).toStdString();
    EXPECT_EQ(sentNote.readAll(), QByteArray("carried both ways\n"));
    const QString back = homePath() + QStringLiteral("/Back/Field Note.txt");
    device->fmCopyItem(std::make_shared<FileProcessInfo>(onPhone, back, false), 2, internalStorageKey, nullptr, &error);
    QFile backNote(back);
    ASSERT_TRUE(backNote.open(QIODevice::ReadOnly)) << errorDescription(error).toStdString();
    EXPECT_EQ(backNote.readAll(), QByteArray("carried both ways\n"));
    EXPECT_TRUE(device->fmRenameItem(QStringLiteral("/Journey Folder/Field Note.txt"), QStringLiteral("Renamed.txt"),
                                     false, internalStorageKey, nullptr, &error));
    EXPECT_TRUE(QFileInfo::exists(root + mount + QStringLiteral("/Journey Folder/Renamed.txt")));
    EXPECT_TRUE(device->fmRemoveItem(std::make_shared<FileProcessInfo>(mount + QStringLiteral("/Journey Folder"),
                                                                       QString(), true),
                                     internalStorageKey, nullptr, &error));
    EXPECT_FALSE(QFileInfo::exists(root + mount + QStringLiteral("/Journey Folder")));

    // Its playlists too: a new one reaches the phone's playlist folder and
    // media store, and reads back; no retry of a folder on this computer.
    const DevicePlaylistPtr playlist = device->getNewEmptyPlaylist(QStringLiteral("Road Trip"));
    auto member = std::make_shared<PCDeviceMusic>();
    member->setDeviceMediaPath(media->deviceMediaPath());
    playlist->setMusics({member});
    ASSERT_TRUE(device->addDevicePlaylistWithM3U(playlist, &error)) << errorDescription(error).toStdString();
    const QStringList files = QDir(root + mount + QStringLiteral("/_pavex_sync/__playlists"))
                                  .entryList({QStringLiteral("*.u3n")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::optional<DevicePlaylistList> read = device->devicePlaylists(true);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->first()->playlistName(), QStringLiteral("Road Trip"));
    EXPECT_EQ(log.count("retry,get u3ns error*"), 0) << qPrintable(log.lines().join('\n'));

    // Unplugged and plugged again on the debug bridge, the USB device
    // staying: the phone leaves and comes back mounted.
    const auto vanished = [&] { return recorder.events().filter("deviceVanished(").size(); };
    adb->unplug("SER1");
    ASSERT_TRUE(pumpFor([&] { return vanished() == 1; }, eventLimit)) << qPrintable(recorder.events().join('\n'));
    ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
    auto replugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpFor([&] { return mounts() == 2; }, eventLimit)) << qPrintable(log.lines().join('\n'));
    EXPECT_LE(std::chrono::steady_clock::now() - replugged, firstMount + remountLimit);
    // One episode of retries, said once, however long it took.
    EXPECT_EQ(log.count("ADBDevice SER1: 7890 does not answer*"), 1) << qPrintable(log.lines().join('\n'));

    // Unplugged and plugged again on USB, the debug bridge staying.
    unplug(phone);
    ASSERT_TRUE(pumpFor([&] { return vanished() == 2; }, eventLimit)) << qPrintable(recorder.events().join('\n'));
    phone = plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));
    replugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpFor([&] { return mounts() == 3; }, eventLimit)) << qPrintable(log.lines().join('\n'));
    EXPECT_LE(std::chrono::steady_clock::now() - replugged, firstMount + remountLimit);
    EXPECT_EQ(mgr->phoneDeviceArray().size(), 1);

    adb->unplug("SER1");
    unplug(phone);
    mgr->stopDeviceMonitoring(true);
    mgr->setDeviceDelegate(nullptr);
    mgr->setFilesDelegate(nullptr);
    mgr->setMediaDelegate(nullptr);
}
