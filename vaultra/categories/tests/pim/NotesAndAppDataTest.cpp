// The notes and application-data categories against a loopback stub of the
// phone and a real backup folder: where a notes archive is unpacked, the
// copy report on the clock, the application list, the package manager's
// data, the store's own package and archives that reach outside.
#include "AppSettingIO.h"
#include "AppSettingInfo.h"
#include "AppSettingNewIO.h"
#include "AppSettingNewSyncMac.h"
#include "AppSettingNewSyncPhone.h"
#include "AppSettingSyncMac.h"
#include "AppSettingSyncPhone.h"
#include "BackupDefaults.h"
#include "MirelNotesIO.h"
#include "MirelNotesSyncMac.h"
#include "MirelNotesSyncPhone.h"
#include "BARDataItem.h"
#include "SyncDirectory.h"
#include "SyncOperation.h"

#include "DCDevice.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceStorageInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <mutex>

using namespace std::chrono_literals;

namespace {

class PimStubPhone : public DCDevice
{
public:
    using DCDevice::DCDevice;
    using DCDevice::setAvailable;
    using DCDevice::setDeviceUUID;
    using DCDevice::setExternalStorage;
    using DCDevice::setInternalStorage;
};

constexpr quint64 megabyte = 1024 * 1024;

struct ZipEntry
{
    QByteArray name;
    QByteArray content;
    bool link = false;
};

QByteArray zipOf(const QList<ZipEntry>& entries)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.path() + "/a.zip");
    zipFile archive = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        if (entry.link)
            info.external_fa = uLong(S_IFLNK | 0777) << 16;
        zipOpenNewFileInZip(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(archive, entry.content.constData(), unsigned(entry.content.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray appInfo(const char* package, int flags, const char* agent)
{
    QByteArray xml = "<BasicAppInfo>";
    if (agent)
        xml += QByteArray("<backupAgentName>") + agent + "</backupAgentName>";
    xml += "<flags>" + QByteArray::number(flags) + "</flags><packageName>" + package + "</packageName></BasicAppInfo>";
    return xml;
}

class vaultraPimStub : public testing::Test
{
protected:
    void SetUp() override
    {
        BackupDefaults::setObject(SyncDirectory::backupPathKey, home.path() + "/backups");
        device->setDeviceUUID(QStringLiteral("PIM-PHONE-1"));
        device->setInOBL();
        device->setAvailable(true);
    }
    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    QList<QByteArray> paths() const
    {
        QList<QByteArray> seen;
        for (const DCStubRequest& request : stub.requests())
            seen.append(request.path);
        return seen;
    }

    OBLTemporaryHome home;
    DCStubServer stub;
    std::shared_ptr<PimStubPhone> device = std::make_shared<PimStubPhone>(stub.baseURL());
};

} // namespace

TEST_F(vaultraPimStub, aNotesArchiveIsUnpackedWhereThreeTimesItsSizeIsFree)
{
    const struct
    {
        const char* what;
        quint64 externalFree; // 0: no external storage
        quint64 internalFree;
        const char* restorePath; // null: no request
    } cases[] = {
        {"31 MB external", 31 * megabyte, 0, "/storage/sdcard1/Android/data/com.zelto.mirel/cache/restore"},
        {"30 MB external, 40 MB internal", 30 * megabyte, 40 * megabyte,
         "/storage/sdcard0/Android/data/com.zelto.mirel/cache/restore"},
        {"no external, 40 MB internal", 0, 40 * megabyte, "/storage/sdcard0/Android/data/com.zelto.mirel/cache/restore"},
        {"30 MB on each", 30 * megabyte, 30 * megabyte, nullptr},
    };
    const QByteArray archive(int(10 * megabyte), 'n');
    stub.setDefaultReply(DCStubReply::ok("true"));
    for (const auto& c : cases) {
        device->setExternalStorage(c.externalFree
                                       ? std::make_shared<PCDeviceStorageInfo>("/storage/sdcard1/", "externalStorage",
                                                                               64 * megabyte, c.externalFree)
                                       : nullptr);
        device->setInternalStorage(std::make_shared<PCDeviceStorageInfo>("/storage/sdcard0", "internalStorage",
                                                                         64 * megabyte, c.internalFree));
        const qsizetype before = stub.requests().size();
        const auto io = DeviceIO::initWithDevice<MirelNotesIO>(device);
        MirelNotesSyncPhone phone(io);
        const int status = phone.add(wsUpcast(std::make_shared<BARDataItem>(archive)), qint64(0));
        if (!c.restorePath) {
            EXPECT_EQ(status, -1) << c.what;
            EXPECT_EQ(stub.requests().size(), before) << c.what;
            continue;
        }
        EXPECT_EQ(status, 0) << c.what;
        ASSERT_EQ(stub.requests().size(), before + 1) << c.what;
        const DCStubRequest request = stub.requests().last();
        EXPECT_EQ(request.path, "/AppService/restoreMirelNotes") << c.what;
        EXPECT_EQ(QByteArray::fromPercentEncoding(request.query), QByteArray("restorePath=") + c.restorePath) << c.what;
        EXPECT_EQ(request.body.size(), archive.size()) << c.what;
    }
}

TEST_F(vaultraPimStub, theCopyReportComesAtStartAndEveryNineSecondsThenTheFinishOnce)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const OBLClock::TimePoint start = clock->now();
    std::mutex lock;
    QStringList heard;
    for (const char* method : {"setCopyFilesIsRunning", "finishCopyFiles"}) {
        stub.serveHandler(QByteArray("MediaService/") + method, [&, method](const DCStubRequest&) {
            const std::scoped_lock held(lock);
            heard.append(QString::fromLatin1(method) + u'@'
                         + QString::number(std::chrono::duration_cast<std::chrono::seconds>(clock->now() - start).count()));
            return DCStubReply::ok("true");
        });
    }
    const auto notesIO = DeviceIO::initWithDevice<MirelNotesIO>(device);
    const auto appIO = DeviceIO::initWithDevice<AppSettingIO>(device);
    const std::shared_ptr<BaseSyncPhone> stores[] = {std::make_shared<MirelNotesSyncPhone>(notesIO),
                                                     std::make_shared<AppSettingSyncPhone>(appIO)};
    for (const auto& store : stores) {
        heard.clear();
        ASSERT_TRUE(store->answers(BaseSyncAction::Optional::StartSync));
        store->startSync(true);
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        clock->advance(9s);
        clock->advance(9s);
        clock->advance(2s);
        store->endSync(true);
        clock->advance(30s);
        const std::scoped_lock held(lock);
        const qint64 base = std::chrono::duration_cast<std::chrono::seconds>(clock->now() - start).count() - 50;
        QStringList expected;
        for (const auto& [method, at] : {std::pair{"setCopyFilesIsRunning", 0}, {"setCopyFilesIsRunning", 9},
                                         {"setCopyFilesIsRunning", 18}, {"finishCopyFiles", 20}})
            expected.append(QString::fromLatin1(method) + u'@' + QString::number(base + at));
        EXPECT_EQ(heard, expected) << store->className().toStdString();
    }
}

TEST_F(vaultraPimStub, applicationDataGoesBackWithThePackageManagersDataAndNeverEscapesItsFolder)
{
    stub.serveHandler("AppService/getBasicAppInfos", [](const DCStubRequest&) {
        return DCStubReply::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BasicAppInfos xmlns=\"urn:pavex:ruv:webservices\">"
                               + appInfo("com.example.first", 0x8000, "First") + appInfo("com.example.noflag", 0, "Agent")
                               + appInfo("com.example.noagent", 0x8000, nullptr)
                               + appInfo("com.example.second", 0x8041, "Second")
                               + appInfo("com.android.vending", 0x8000, "Store")
                               + appInfo("com.example.third", 0x8000, "Third")
                               + appInfo("com.example.slip", 0x8000, "Slip") + "</BasicAppInfos>");
    });
    const QByteArray thirdPM = "package manager state";
    const QMap<QByteArray, QByteArray> archives{
        {"com.example.first", zipOf({{"com.example.first", "first data"}})},
        {"com.example.second", zipOf({{"com.example.second", "second data"}, {"extra/readme", "x"}})},
        {"com.android.vending", zipOf({{"com.android.vending", "store data"}})},
        {"com.example.third", zipOf({{"@PM@", thirdPM}, {"com.example.third", "third data"}})},
        {"com.example.slip", zipOf({{"com.example.slip", "slip data"}, {"../../../../escaped", "outside"}})},
    };
    stub.serveHandler("AppService/backupApp", [&](const DCStubRequest& request) {
        const QByteArray package = request.query.mid(request.query.indexOf('=') + 1);
        return DCStubReply::ok(archives.value(package));
    });
    const auto io = DeviceIO::initWithDevice<AppSettingIO>(device);

    // Backup: only what allows backup and names an agent, numbered 0..n-1.
    auto backupPhone = std::make_shared<AppSettingSyncPhone>(io);
    auto backupMac = std::make_shared<AppSettingSyncMac>(io);
    backupMac->setIsBackup(true);
    backupMac->doStartBackup();
    OBLOperation job;
    SyncOperation backup(backupPhone, backupMac, true, device, false);
    EXPECT_TRUE(backup.mainFunction(job));
    backupMac->doFishBackup(true);
    const QStringList listed{"com.example.first", "com.example.second", "com.android.vending", "com.example.third",
                             "com.example.slip"};
    ASSERT_TRUE(io->appSettingInfoArray());
    ASSERT_EQ(io->appSettingInfoArray()->size(), listed.size());
    const QString folder = SyncDirectory::syncUUIDDirectory("PIM-PHONE-1") + "/AppSetting";
    AppSettingSyncMac reader(io);
    reader.setIsBackup(true);
    const SyncList index = reader.getList().value_or(SyncList());
    for (int id = 0; id < listed.size(); ++id) {
        EXPECT_EQ(index.value(QString::number(id)).toString(), listed[id]) << id;
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/%1.xml").arg(id))) << id;
    }

    // Restore: the third archive's package-manager data before every
    // application; the store's package and the escaping archive not at all.
    const qsizetype restoreStart = stub.requests().size();
    stub.setDefaultReply(DCStubReply::ok("true"));
    auto restorePhone = std::make_shared<AppSettingSyncPhone>(io);
    auto restoreMac = std::make_shared<AppSettingSyncMac>(io);
    restoreMac->setIsBackup(false);
    restoreMac->setRestoreUUID("PIM-PHONE-1");
    restoreMac->startSync(false);
    SyncOperation restore(restorePhone, restoreMac, false, device, true);
    restore.mainFunction(job);
    QStringList sent;
    for (const DCStubRequest& request : stub.requests().mid(restoreStart)) {
        if (request.path == "/AppService/updateFullBackupOfPM")
            sent.append(request.body == thirdPM ? "PM" : "PM?");
        else if (request.path == "/AppService/restoreApp")
            sent.append(QString::fromUtf8(request.query.mid(request.query.indexOf('=') + 1)) + ':'
                        + QString::fromUtf8(request.body));
    }
    EXPECT_EQ(sent, QStringList({"PM", "com.example.first:first data", "PM", "com.example.second:second data", "PM",
                                 "com.example.third:third data"}));
    EXPECT_FALSE(QFile::exists(home.path() + "/escaped"));
    QDirIterator left(home.path(), {"escaped"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext());
    const QStringList rest = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : rest)
        EXPECT_TRUE(name.endsWith(".xml") || name == "Lengths.plist" || name == "SyncInfo.plist") << qPrintable(name);
}

TEST_F(vaultraPimStub, anArchiveEntryThatLeavesItsFolderRefusesTheWholeArchive)
{
    QTemporaryDir scratch;
    const struct
    {
        const char* what;
        ZipEntry entry;
    } cases[] = {
        {"a parent step", {"../outside", "x"}},
        {"an absolute path", {"/tmp/outside", "x"}},
        {"a link", {"link", "/etc/passwd", true}},
        {"a nested parent step", {"a/../../outside", "x"}},
    };
    for (const auto& c : cases) {
        const QString zipPath = scratch.path() + "/test.zip";
        QFile zip(zipPath);
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(zipOf({{"inside", "fine"}, c.entry}));
        zip.close();
        const QString unpack = scratch.path() + "/unpack";
        EXPECT_FALSE(AppSettingSyncMac::unpackArchive(zipPath, unpack)) << c.what;
        EXPECT_FALSE(QFile::exists(scratch.path() + "/outside")) << c.what;
        QDir(unpack).removeRecursively();
    }
    const struct
    {
        const char* name;
        bool accepted;
    } names[] = {{"com.example.app", true}, {"com_example.App2", true}, {"../etc", false}, {"a/b", false},
                 {"", false}, {"..", false}, {"name with space", false}};
    for (const auto& n : names)
        EXPECT_EQ(AppSettingSyncMac::isPackageName(QString::fromUtf8(n.name)), n.accepted) << n.name;
}

TEST_F(vaultraPimStub, theSingleArchiveFormKeepsThePhonesReplyAndRefusesToRestoreIt)
{
    stub.serveHandler("AppService/getBasicAppInfos", [](const DCStubRequest&) {
        return DCStubReply::ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BasicAppInfos xmlns=\"urn:pavex:ruv:webservices\">"
                               + appInfo("com.example.first", 0x8000, "First") + appInfo("com.example.noflag", 0, "Agent")
                               + "</BasicAppInfos>");
    });
    QByteArray asked;
    stub.serveHandler("AppService/backupApps", [&](const DCStubRequest& request) {
        asked = request.body;
        return DCStubReply::ok("one archive of everything");
    });
    const auto io = DeviceIO::initWithDevice<AppSettingNewIO>(device);
    auto phone = std::make_shared<AppSettingNewSyncPhone>(io);
    auto mac = std::make_shared<AppSettingNewSyncMac>(io);
    mac->setIsBackup(true);
    mac->doStartBackup();
    OBLOperation job;
    SyncOperation backup(phone, mac, true, device, false);
    EXPECT_TRUE(backup.mainFunction(job));
    mac->doFishBackup(true);
    EXPECT_TRUE(asked.contains("com.example.first"));
    EXPECT_FALSE(asked.contains("com.example.noflag"));
    QFile stored(SyncDirectory::syncUUIDDirectory("PIM-PHONE-1") + "/AppSetting/0.xml");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "one archive of everything");

    DCLogCapture log;
    const qsizetype before = stub.requests().size();
    auto restoreMac = std::make_shared<AppSettingNewSyncMac>(io);
    restoreMac->setRestoreUUID("PIM-PHONE-1");
    ASSERT_TRUE(restoreMac->getList());
    EXPECT_EQ(phone->add(restoreMac->get(0), qint64(0)), -1);
    EXPECT_EQ(stub.requests().size(), before);
    EXPECT_EQ(log.count("AppSettingNew: *"), 1);
}

TEST_F(vaultraPimStub, theNotesArchiveComesBackByteForByteAndAnUnreadableOneIsNeverSent)
{
    // Ends in spaces and is no multiple of the cipher's block.
    static constexpr char notesBytes[] = "PK\x03\x04 notes of the phone  ";
    const QByteArray archive(notesBytes, sizeof notesBytes - 1);
    bool served = false;
    stub.serveHandler("AppService/backupMirelNotes", [&](const DCStubRequest&) {
        return served ? DCStubReply::ok(archive) : DCStubReply::withStatus(404, "not served");
    });
    device->setInternalStorage(
        std::make_shared<PCDeviceStorageInfo>("/storage/sdcard0", "internalStorage", 64 * megabyte, 32 * megabyte));
    const auto io = DeviceIO::initWithDevice<MirelNotesIO>(device);
    const QString folder = SyncDirectory::syncUUIDDirectory("PIM-PHONE-1") + "/MirelNotes";
    const auto backUp = [&] {
        auto phone = std::make_shared<MirelNotesSyncPhone>(io);
        auto mac = std::make_shared<MirelNotesSyncMac>(io);
        mac->setIsBackup(true);
        mac->doStartBackup();
        OBLOperation job;
        SyncOperation backup(phone, mac, true, device, false);
        backup.mainFunction(job);
        mac->doFishBackup(true);
    };
    const auto restore = [&] {
        const qsizetype start = stub.requests().size();
        auto mac = std::make_shared<MirelNotesSyncMac>(io);
        mac->setRestoreUUID("PIM-PHONE-1");
        OBLOperation job;
        SyncOperation operation(std::make_shared<MirelNotesSyncPhone>(io), mac, false, device, true);
        operation.mainFunction(job);
        QList<QByteArray> bodies;
        for (const DCStubRequest& request : stub.requests().mid(start)) {
            if (request.path == "/AppService/restoreMirelNotes")
                bodies.append(request.body);
        }
        return bodies;
    };

    // A phone without the notes service: nothing of the category.
    backUp();
    EXPECT_FALSE(QFile::exists(folder + "/0.xml"));

    served = true;
    backUp();
    ASSERT_TRUE(QFile::exists(folder + "/0.xml"));
    EXPECT_EQ(restore(), QList<QByteArray>{archive});

    // A stored archive that does not decrypt to its recorded length is skipped.
    QFile stored(folder + "/0.xml");
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    stored.seek(stored.size() - 3);
    stored.write("xyz");
    stored.close();
    EXPECT_TRUE(restore().isEmpty());
}
