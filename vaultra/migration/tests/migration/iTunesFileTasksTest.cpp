// The camera-roll and playlist tasks over the reader's fixture backup and a
// small iTunes library, on a phone of host folders; and the manager's room
// check in front of them.
#include "MigrationTestKit.h"

#include "ChildProgram.h"

#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "iPhoneMigrationManager.h"
#include "PropertyList.h"
#include "iTunesCameraRollOperation.h"
#include "iTunesDataReader.h"
#include "iTunesPlaylistOperation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString fileTasksUDID = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString fileTasksMount = QStringLiteral("/storage/emulated/0");
const QString fileTasksDeviceFolder = QStringLiteral("Pictures/Ann iPhone_SERIAL1");

bool fileTasksWrite(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// The files below a folder, relative to it, sorted.
QStringList fileTasksFilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Runs a helper program to its end (posix_spawn: the thread sanitizer
// follows it, where QProcess starts children from an uninstrumented thread).
bool fileTasksRun(const QStringList& arguments)
{
    ChildProgram program(arguments);
    return program.start() && program.waitExit(std::chrono::seconds(60)) == 0;
}

struct TaskReports : iPhoneMigrationOperationDelegate
{
    void iPhoneMigrationOperationStart(int kind) override { events << QStringLiteral("start %1").arg(kind); }
    void iPhoneMigrationOperationProgress(int, quint32 progress) override { events << QString::number(progress); }
    void iPhoneMigrationOperationEnd(int kind, bool byCancel) override
    {
        events << QStringLiteral("end %1 %2").arg(kind).arg(byCancel ? "YES" : "NO");
    }
    void iPhoneMigrationOperationOutcome(int kind, const iPhoneMigrationOutcome& outcome) override
    {
        outcomes[kind] = outcome;
    }
    QStringList events;
    std::map<int, iPhoneMigrationOutcome> outcomes;
};

class FileTasksTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        root = QDir::home().filePath(QStringLiteral("Backup"));
        ASSERT_TRUE(fileTasksRun({QStringLiteral("python3"), QStringLiteral(MIGRATION_FIXTURE_SCRIPT), root,
                                  QDir::home().filePath(QStringLiteral("unused.xml"))}));
        // The device's name, which the fixture's backups do not carry; the
        // phone's dated backup is listed first.
        for (const QString& folder : {fileTasksUDID, fileTasksUDID + QStringLiteral("-20210305-101500")}) {
            ASSERT_TRUE(fileTasksRun({QStringLiteral("python3"), QStringLiteral("-c"),
                                      QStringLiteral("import plistlib,sys\np=sys.argv[1]\nd=plistlib.load(open(p,'rb'))\n"
                                                     "d['Device Name']='Ann iPhone'\nplistlib.dump(d,open(p,'wb'))"),
                                      root + u'/' + folder + QStringLiteral("/Info.plist")}));
        }
        // The camera roll's files (the manifest lists them; the fixture writes none).
        for (const auto& [domainPath, size] : {std::pair{"MediaDomain-Media/DCIM/100APPLE/IMG_0001.JPG", 500},
                                               std::pair{"CameraRollDomain-Media/DCIM/100APPLE/IMG_0002.PNG", 300},
                                               std::pair{"CameraRollDomain-Media/DCIM/100APPLE/IMG_0003.MOV", 400}}) {
            const QString id = QString::fromLatin1(
                QCryptographicHash::hash(QByteArray(domainPath), QCryptographicHash::Sha1).toHex());
            ASSERT_TRUE(fileTasksWrite(backupFile(id), size));
        }
        writeLibrary();
        reader.emplace(root);
        ASSERT_TRUE(reader->setTarget(fileTasksUDID));
        phoneFolder = QDir::home().filePath(QStringLiteral("phone"));
        phone = migrationPhone(phoneFolder, quint64(1) << 30);
    }
    void TearDown() override
    {
        reader.reset();
        OBLSingletons::destroyAll();
        OBLHomeTest::TearDown();
    }

    QString backupFile(const QString& name) const { return root + u'/' + fileTasksUDID + u'/' + name; }
    QString song(const char* name) const { return QDir::home().filePath(QStringLiteral("Music/") + name); }

    // Songs a (1000 bytes) and b (2000 bytes); "Mix" holds a and b, "Road" b.
    void writeLibrary()
    {
        ASSERT_TRUE(fileTasksWrite(song("a.mp3"), 1000));
        ASSERT_TRUE(fileTasksWrite(song("b.mp3"), 2000));
        const auto track = [](int id, const QString& path) {
            return QStringLiteral("<key>%1</key><dict><key>Track ID</key><integer>%1</integer><key>Location</key>"
                                  "<string>%2</string></dict>")
                .arg(id)
                .arg(QUrl::fromLocalFile(path).toString().toHtmlEscaped());
        };
        const auto playlist = [](const char* name, std::initializer_list<int> ids) {
            QString items;
            for (const int id : ids)
                items += QStringLiteral("<dict><key>Track ID</key><integer>%1</integer></dict>").arg(id);
            return QStringLiteral("<dict><key>Name</key><string>%1</string><key>Playlist Items</key><array>%2"
                                  "</array></dict>")
                .arg(QString::fromLatin1(name), items);
        };
        const QString library = QDir::home().filePath(QStringLiteral("iTunes Library.xml"));
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                  "<key>Tracks</key><dict>%1%2</dict><key>Playlists</key><array>%3%4</array>"
                                  "</dict></plist>")
                       .arg(track(1, song("a.mp3")), track(2, song("b.mp3")), playlist("Mix", {1, 2}),
                            playlist("Road", {2}))
                       .toUtf8());
        file.close();
        QSettings().setValue(QString::fromLatin1(iTunesDataReader::kLibraryFileSetting), library);
    }

    // Runs a task on a queue of its own and waits for it.
    static void runTask(const std::shared_ptr<OBLOperation>& task)
    {
        OBLOperationQueue queue;
        queue.addOperation(task);
        task->waitUntilFinished();
    }

    // The device calls that refresh or save playlists, in order.
    QStringList playlistCalls() const
    {
        QStringList calls;
        for (const DeviceCall& call : phone->script().callLog()) {
            if (call.operation == QLatin1String("updateM3u") || call.operation.endsWith(QLatin1String("DevicePlaylist")))
                calls << call.operation;
        }
        return calls;
    }

    QString onPhone(const QString& path) const { return phoneFolder + u'/' + path; }
    // Where a song lands on the phone.
    QString songOnPhone(const char* name) const { return onPhone(QStringLiteral("mobile/music") + song(name)); }

    QString root;
    QString phoneFolder;
    std::optional<iTunesDataReader> reader;
    std::shared_ptr<FolderDevice> phone;
    TaskReports reports;
};

TEST_F(FileTasksTest, cameraRollGoesFlatIntoTheDeviceFolderWithoutMovies)
{
    auto task = std::make_shared<iTunesCameraRollOperation>(6, phone, false);
    task->setiTunesDataReader(&*reader);
    task->setDelegate(&reports);
    // The .MOV needs no room.
    EXPECT_EQ(task->calculateItemSize(0), 800u);
    runTask(task);
    EXPECT_EQ(fileTasksFilesBelow(phoneFolder),
              (QStringList{fileTasksDeviceFolder + QStringLiteral("/IMG_0001.JPG"),
                           fileTasksDeviceFolder + QStringLiteral("/IMG_0002.PNG")}));
    EXPECT_EQ(QFileInfo(onPhone(fileTasksDeviceFolder + QStringLiteral("/IMG_0001.JPG"))).size(), 500);
    EXPECT_EQ(reports.events, (QStringList{"start 6", "0", "0", "33", "66", "100", "end 6 NO"}));
}

// What the camera roll's end tells: the files copied, the .MOV left out and
// why, and a photo the backup holds no data for (a row of the manifest
// alone) counted as not copied, never as done.
TEST_F(FileTasksTest, cameraRollTellsWhatItCopiedLeftOutAndCouldNotCopy)
{
    struct Case
    {
        const char* name;
        bool photoDataRemoved;
        iPhoneMigrationOutcome expected;
    };
    const Case cases[] = {
        {"every photo there", false, {3, 2, 0, 1, QStringLiteral("Migration_MOV_Not_Copied"), {}}},
        {"a photo without data", true,
         {3, 1, 1, 1, QStringLiteral("Migration_MOV_Not_Copied"), QStringLiteral("Migration_File_Not_In_Backup")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A phone of its own for each case.
        phoneFolder = QDir::home().filePath(QStringLiteral("phone-") + QLatin1String(c.photoDataRemoved ? "2" : "1"));
        phone = migrationPhone(phoneFolder, quint64(1) << 30);
        if (c.photoDataRemoved) {
            ASSERT_TRUE(QFile::remove(backupFile(QString::fromLatin1(
                QCryptographicHash::hash("MediaDomain-Media/DCIM/100APPLE/IMG_0001.JPG", QCryptographicHash::Sha1).toHex()))));
        }
        reports.outcomes.clear();
        auto task = std::make_shared<iTunesCameraRollOperation>(6, phone, false);
        task->setiTunesDataReader(&*reader);
        task->setDelegate(&reports);
        runTask(task);
        ASSERT_EQ(reports.outcomes.count(6), 1u);
        const iPhoneMigrationOutcome& told = reports.outcomes.at(6);
        EXPECT_EQ(told.found, c.expected.found);
        EXPECT_EQ(told.moved, c.expected.moved);
        EXPECT_EQ(told.failed, c.expected.failed);
        EXPECT_EQ(told.skipped, c.expected.skipped);
        EXPECT_EQ(told.skipReason, c.expected.skipReason);
        EXPECT_EQ(told.failReason, c.expected.failReason);
        EXPECT_EQ(qsizetype(fileTasksFilesBelow(phoneFolder).size()), c.expected.moved);
    }
}

TEST_F(FileTasksTest, cameraRollKeepsItsPathsInTheOldFolder)
{
    const QString old = QStringLiteral("OBL/SERIAL1/iTunes/Camera roll");
    ASSERT_TRUE(QDir().mkpath(onPhone(old)));
    auto task = std::make_shared<iTunesCameraRollOperation>(6, phone, false);
    task->setiTunesDataReader(&*reader);
    runTask(task);
    EXPECT_EQ(fileTasksFilesBelow(phoneFolder),
              (QStringList{old + QStringLiteral("/Media/DCIM/100APPLE/IMG_0001.JPG"),
                           old + QStringLiteral("/Media/DCIM/100APPLE/IMG_0002.PNG")}));
}

TEST_F(FileTasksTest, namesFromAHostileBackupStayInsideTheCameraRollFolder)
{
    // Files a copy that left its folder could replace (the phone's send
    // removes an existing file at the target first) or land beside.
    const QStringList victims{"victim.jpg", "Pictures/victim.jpg", "OBL/SERIAL1/victim.jpg"};
    for (const QString& victim : victims)
        ASSERT_TRUE(fileTasksWrite(onPhone(victim), 7));
    const QString photo = QDir::home().filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(fileTasksWrite(photo, 11));
    const auto expectConfined = [&](const QString& folder) {
        for (const QString& victim : victims)
            EXPECT_EQ(QFileInfo(onPhone(victim)).size(), 7) << qPrintable(victim);
        for (const QString& file : fileTasksFilesBelow(phoneFolder))
            EXPECT_TRUE(victims.contains(file) || file.startsWith(folder + u'/')) << qPrintable(file);
    };

    struct NameCase
    {
        const char* name;
        QString realFileName;
    } names[] = {
        {"dot-dot", QStringLiteral("..")},
        {"steps back", QStringLiteral("a/../../b.jpg")},
        {"back to a victim", QStringLiteral("../../../victim.jpg")},
        {"absolute", QStringLiteral("/victim.jpg")},
        {"empty", QString()},
        {"NUL", QStringLiteral("ok.jpg") + QChar(u'\0') + QStringLiteral("/../../../victim.jpg")},
        {"300 bytes", QString(296, u'x') + QStringLiteral(".jpg")},
    };
    const QString old = QStringLiteral("OBL/SERIAL1/iTunes/Camera roll");
    for (const QString& folder : {fileTasksDeviceFolder, old}) {
        if (folder == old) {
            ASSERT_TRUE(QDir(onPhone(fileTasksDeviceFolder)).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(onPhone(old)));
        }
        for (const NameCase& c : names) {
            SCOPED_TRACE(std::string(c.name) + " into " + folder.toStdString());
            iTunesCameraRollOperation task(6, phone, true);
            task.setiTunesDataReader(&*reader);
            const QString target = task.getToDevicePath(c.realFileName);
            EXPECT_TRUE(target.isNull() || (target.startsWith(u'/' + folder + u'/') && !target.contains(QChar(u'\0'))))
                << qPrintable(target);
            task.addRecord({{QStringLiteral("RealFileName"), c.realFileName}, {QStringLiteral("FileName"), photo}});
            expectConfined(folder);
        }
    }
    ASSERT_TRUE(QDir(onPhone(old)).removeRecursively());

    // The backup's own names: a device name unfit for a folder is left out;
    // without a serial number fit for one nothing is copied.
    struct FolderCase
    {
        const char* name;
        QString deviceName;
        QString serial;
        QString folder;
    } folders[] = {
        {"device name of steps", QStringLiteral("../../.."), QStringLiteral("SERIAL1"), QStringLiteral("Pictures/SERIAL1")},
        {"device name with a slash", QStringLiteral("Ann/../../x"), QStringLiteral("SERIAL1"),
         QStringLiteral("Pictures/SERIAL1")},
        {"300-byte device name", QString(300, u'n'), QStringLiteral("SERIAL1"), QStringLiteral("Pictures/SERIAL1")},
        {"serial dot-dot", QStringLiteral("Ann"), QStringLiteral(".."), QString()},
        {"serial of steps", QStringLiteral("Ann"), QStringLiteral("../../x"), QString()},
        {"no serial", QStringLiteral("Ann"), QString(), QString()},
    };
    for (const FolderCase& c : folders) {
        SCOPED_TRACE(c.name);
        for (const QString& backup : {fileTasksUDID, fileTasksUDID + QStringLiteral("-20210305-101500")}) {
            const QString info = root + u'/' + backup + QStringLiteral("/Info.plist");
            auto dictionary = PropertyList::readDictionary(info);
            ASSERT_TRUE(dictionary);
            dictionary->insert(QStringLiteral("Device Name"), c.deviceName);
            dictionary->insert(QStringLiteral("Serial Number"), c.serial);
            ASSERT_TRUE(PropertyList::write(info, *dictionary));
        }
        reader.emplace(root);
        ASSERT_TRUE(reader->setTarget(fileTasksUDID));
        const QStringList before = fileTasksFilesBelow(phoneFolder);
        iTunesCameraRollOperation task(6, phone, true);
        task.setiTunesDataReader(&*reader);
        task.addRecord({{QStringLiteral("RealFileName"), QStringLiteral("Media/DCIM/IMG_0009.JPG")},
                        {QStringLiteral("FileName"), photo}});
        if (c.folder.isNull()) {
            EXPECT_EQ(fileTasksFilesBelow(phoneFolder), before);
        } else {
            EXPECT_EQ(QFileInfo(onPhone(c.folder + QStringLiteral("/IMG_0009.JPG"))).size(), 11);
            expectConfined(c.folder);
        }
    }
}

TEST_F(FileTasksTest, roomNeededCountsWhatThePhoneLacks)
{
    struct Case {
        const char* name;
        bool overwrite;
        qint64 jpegOnPhone; // bytes; 0 for none
        quint64 cameraRoll;
        quint64 playlists;
    };
    const Case cases[] = {
        // Mix's b and Road's b are each counted.
        {"nothing on the phone", false, 0, 800, 5000},
        {"a smaller photo is topped up with overwrite", true, 200, 300 + 300, 5000},
        {"and left without it", false, 200, 300, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(phoneFolder).removeRecursively();
        QDir().mkpath(phoneFolder);
        if (c.jpegOnPhone) {
            ASSERT_TRUE(fileTasksWrite(onPhone(fileTasksDeviceFolder + QStringLiteral("/IMG_0001.JPG")), c.jpegOnPhone));
        }
        iTunesCameraRollOperation cameraRoll(6, phone, c.overwrite);
        cameraRoll.setiTunesDataReader(&*reader);
        EXPECT_EQ(cameraRoll.calculateItemSize(quint64(1) << 30), c.cameraRoll);
        iTunesPlaylistOperation playlists(5, phone, c.overwrite);
        playlists.setiTunesDataReader(&*reader);
        EXPECT_EQ(playlists.calculateItemSize(quint64(1) << 30), c.playlists);
    }
}

TEST_F(FileTasksTest, playlistsAreSentThroughTheDevice)
{
    auto task = std::make_shared<iTunesPlaylistOperation>(5, phone, false);
    task->setiTunesDataReader(&*reader);
    task->setDelegate(&reports);
    ASSERT_EQ(task->calculateItemSize(quint64(1) << 30), 5000u);
    runTask(task);
    EXPECT_EQ(QFileInfo(songOnPhone("a.mp3")).size(), 1000);
    EXPECT_EQ(QFileInfo(songOnPhone("b.mp3")).size(), 2000);
    const auto playlists = phone->getDevicePlaylists();
    ASSERT_TRUE(playlists.has_value());
    QMap<QString, int> songs;
    for (const DevicePlaylistPtr& playlist : *playlists)
        songs.insert(playlist->playlistName(), int(playlist->musics().size()));
    EXPECT_EQ(songs, (QMap<QString, int>{{"Mix", 2}, {"Road", 1}}));
    EXPECT_EQ(reports.events, (QStringList{"start 5", "0", "0", "50", "100", "end 5 NO"}));
    // Both playlists are on the phone, which the end tells.
    ASSERT_EQ(reports.outcomes.count(5), 1u);
    EXPECT_EQ(reports.outcomes.at(5).found, 2);
    EXPECT_EQ(reports.outcomes.at(5).moved, 2);
    EXPECT_EQ(reports.outcomes.at(5).failed, 0);

    // All songs on the phone already: no room is needed, and the playlists
    // are still sent.
    auto again = std::make_shared<iTunesPlaylistOperation>(5, phone, false);
    again->setiTunesDataReader(&*reader);
    EXPECT_EQ(again->calculateItemSize(0), 0u);
    phone->script().clearCalls();
    runTask(again);
    EXPECT_EQ(playlistCalls(), (QStringList{"updateM3u", "writeDevicePlaylist", "writeDevicePlaylist", "updateM3u"}));
}

TEST_F(FileTasksTest, cancelledPlaylistTaskStillRefreshesThePlaylists)
{
    auto task = std::make_shared<iTunesPlaylistOperation>(5, phone, false);
    task->setiTunesDataReader(&*reader);
    struct CancelAtStart : TaskReports
    {
        OBLOperation* task = nullptr;
        void iPhoneMigrationOperationProgress(int kind, quint32 progress) override
        {
            TaskReports::iPhoneMigrationOperationProgress(kind, progress);
            if (events.size() == 2)
                task->cancel();
        }
    } cancelling;
    cancelling.task = task.get();
    task->setDelegate(&cancelling);
    runTask(task);
    EXPECT_EQ(cancelling.events, (QStringList{"start 5", "0", "100", "end 5 YES"}));
    EXPECT_EQ(playlistCalls(), (QStringList{"updateM3u", "updateM3u"}));
}

TEST_F(FileTasksTest, lostPhoneEndsTheCameraRollCancelled)
{
    phone->script().add(DeviceScriptRow{.operation = QStringLiteral("sendNormalFile"), .atCall = 1, .vanish = true});
    auto task = std::make_shared<iTunesCameraRollOperation>(6, phone, false);
    task->setiTunesDataReader(&*reader);
    task->setDelegate(&reports);
    runTask(task);
    // The loop is left at the next record; the bar still ends at 100.
    EXPECT_EQ(reports.events, (QStringList{"start 6", "0", "0", "100", "end 6 YES"}));
}

// The manager refuses a migration whose files do not fit: nothing is queued.
TEST_F(FileTasksTest, tooLittleRoomRefusesTheMigration)
{
    struct Case {
        const char* name;
        quint64 freeSize;
        bool refused;
    };
    const Case cases[] = {
        {"playlists do not fit", 4999, true},
        {"playlists fit, the camera roll does not", 5500, true},
        {"both fit", 5800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto small = migrationPhone(phoneFolder, c.freeSize);
        MigrationRecorder recorder;
        iPhoneMigrationManager manager;
        manager.setCategoryTable({});
        manager.setDevice(small);
        manager.setITunesDataReader(&*reader);
        manager.setDelegate(&recorder);
        manager.setNeediTunesPlaylist(true);
        manager.setNeedCameraRoll(true);
        manager.restore(false);
        if (c.refused) {
            EXPECT_EQ(recorder.events(), QStringList{"error"});
            EXPECT_FALSE(manager.isWorking());
            EXPECT_EQ(manager.taskCount(), 0);
        } else {
            ASSERT_TRUE(recorder.waitForEnd());
            EXPECT_EQ(recorder.milestones(),
                      (QStringList{"start 0", "start 5", "end 5 NO", "start 6", "end 6 NO", "end 0 NO"}));
        }
    }
}

} // namespace
