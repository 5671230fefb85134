// The file worker's scan, classification and single copies, against a
// FolderDevice whose internal storage is a temporary folder.
#include "BREDelegate.h"
#include "BREFile.h"
#include "FolderDevice.h"
#include "OBLError.h"
#include "OBLTemporaryHome.h"
#include "SyncDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString scanMount = QStringLiteral("/storage/emulated/0");

// What the delegate heard, in order.
class ScanTestDelegate : public BREDelegate
{
public:
    struct Report
    {
        QVariantMap discription;
        bool failed;
        bool isAll;
    };
    bool answers(Method method) const override
    {
        return method == Method::Progress || method == Method::ReportProgress;
    }
    void progress(const QString&, qint64 value) override { progressValues << value; }
    void reportProgress(const QString&, const WSItemFilePtr&, const QVariantMap& discription, const OBLError* error,
                        bool isAll) override
    {
        reports.append({discription, error != nullptr, isAll});
    }
    QList<qint64> progressValues;
    QList<Report> reports;
};

// The worker with the encryption flag a restore would set.
class ScanTestWorker : public BREFile
{
public:
    using BREFile::BREFile;
    void setEncrypted(bool value) { m_isEncrypted = value; }
};

void scanTestWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray scanTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class vaultraFileWorker : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_folder = QDir(homePath()).filePath(QStringLiteral("phone/internal"));
        QDir().mkpath(m_folder);
        m_phone = std::make_shared<FolderDevice>(
            QList<FolderDevice::Storage>{{internalStorageKey, scanMount, m_folder, 1u << 30, 1u << 29}});
        m_phone->setIdentity(QStringLiteral("PHONE-S"), QStringLiteral("ZX1"), QStringLiteral("Phone"));
    }
    void TearDown() override
    {
        m_phone.reset();
        OBLHomeTest::TearDown();
    }
    QString onPhone(const QString& relative, const QByteArray& bytes = "data")
    {
        scanTestWrite(m_folder + u'/' + relative, bytes);
        return scanMount + u'/' + relative;
    }
    QString backupXml() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backup.xml");
    }

    QString m_folder;
    std::shared_ptr<FolderDevice> m_phone;
};

TEST_F(vaultraFileWorker, fileKindsFollowTheExtension)
{
    using namespace NSString_FileTypeBRE;
    struct Case
    {
        const char* path;
        bool gallery, photo, video, music, document;
        int kind;
    } cases[] = {
        {"/s/DCIM/PIC.JPG", true, true, false, false, false, 1},
        {"/s/a.jpeg", true, true, false, false, false, 1},
        {"/s/a.Bmp", true, true, false, false, false, 1},
        {"/s/a.gif", true, true, false, false, false, 1},
        {"/s/a.png", true, true, false, false, false, 1},
        {"/s/clip.3GP", true, false, true, false, false, 1},
        {"/s/clip.3g2", true, false, true, false, false, 1},
        {"/s/clip.mp4", true, false, true, false, false, 1},
        {"/s/song.WAVE", false, false, false, true, false, 2},
        {"/s/a.m4a", false, false, false, true, false, 2},
        {"/s/a.mp3", false, false, false, true, false, 2},
        {"/s/a.wav", false, false, false, true, false, 2},
        {"/s/a.aac", false, false, false, true, false, 2},
        {"/s/r.PDF", false, false, false, false, true, 3},
        {"/s/r.xlsx", false, false, false, false, true, 3},
        {"/s/x.tar", false, false, false, false, false, 0},
        {"/s/x.tar.gz", false, false, false, false, false, 0},
        {"/s/jpg", false, false, false, false, false, 0},
        {"/s/.jpg", false, false, false, false, false, 0},
        {"/s.jpg/noext", false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(galleryItemP(path), c.gallery);
        EXPECT_EQ(photoItemP(path), c.photo);
        EXPECT_EQ(videoItemP(path), c.video);
        EXPECT_EQ(musicItemP(path), c.music);
        EXPECT_EQ(documentItemP(path), c.document);
        EXPECT_EQ(typeOfItemEx(path), c.kind);
        for (int type = 0; type <= 5; ++type)
            EXPECT_EQ(itemIsOftypeEx(path, type), (type >= 1 && type <= 3 && c.kind == type) || (type == 4 && c.kind != 0));
    }
}

TEST_F(vaultraFileWorker, scanTakesEligibleFilesOfTheInternalStorage)
{
    struct Entry
    {
        const char* path;
        bool withoutXml; // a candidate when backup.xml is absent
        bool withXml;    // ... when a readable backup.xml is present
    } entries[] = {
        {"root.jpg", true, true},
        {"notes.TXT", true, true},
        {".rootHidden.jpg", false, false},
        {"archive.tar", false, false},
        {"DCIM/Camera/IMG_1.jpg", true, true},
        {"DCIM/Camera/VID_1.mp4", true, true},
        {"DCIM/Camera/clip.3gp", true, true},
        {"DCIM/Camera/dup.jpg", true, true},
        {"DCIM/.thumbnails/t1.jpg", false, false},
        {"DCIM/.thumbnails/deep/t2.png", false, false},
        {"DCIM/sub/cache/c.jpg", false, false},
        {"DCIM/sub/CACHE/deeper/c.png", false, false},
        {"DCIM/sub/keep.gif", true, true},
        {"Pictures/PIC.JPG", true, true},
        {"Pictures/dup.jpg", true, true},
        {"Pictures/a.bmp", true, true},
        {"Pictures/.hidden.png", false, false},
        {"Pictures/Camera/.nomedia", false, false},
        {"Pictures/Camera/c1.jpg", false, false},
        {"Pictures/Camera/inner/c2.jpg", false, false},
        {"Pictures/MyCameraRoll/r1.jpg", true, true},
        {"Pictures/camera2/x.png", true, true},
        {"Pictures/cachedthings/y.png", true, true},
        {"Music/song.WAVE", true, true},
        {"Music/a.mp3", true, true},
        {"Music/b.M4A", true, true},
        {"Music/c.aac", true, true},
        {"Music/d.wav", true, true},
        {"Music/x.flac", false, false},
        {"Documents/r.pdf", true, true},
        {"Documents/r.doc", true, true},
        {"Documents/r.docx", true, true},
        {"Documents/r.ppt", true, true},
        {"Documents/r.pptx", true, true},
        {"Documents/r.xls", true, true},
        {"Documents/r.xlsx", true, true},
        {"Documents/r.txt", true, true},
        {"Download/y.tar.gz", false, false},
        {"Download/z.zip", false, false},
        {"Download/e.JPEG", true, true},
        {"NoMedia/.nomedia", false, false},
        {"NoMedia/a.jpg", false, false},
        {"NoMedia/sub/b.jpg", false, false},
        {"Cache/top.jpg", false, false},
        {"Android/data/app/a.jpg", false, true},
        {"Android2/a.jpg", true, true},
        {"zeltolog/l.txt", false, true},
        {"tmp/t.txt", false, true},
        {".hiddenTop/a.jpg", false, false},
        {"Movies/m.3g2", true, true},
        {"Movies/m.mkv", false, false},
    };
    ASSERT_GE(std::size(entries), 50u);
    for (const Entry& entry : entries)
        onPhone(QString::fromUtf8(entry.path), "same");

    struct Case
    {
        const char* name;
        const char* xml; // null: no backup.xml
        bool Entry::*expected;
        bool read;
    } cases[] = {
        {"backup.xml absent", nullptr, &Entry::withoutXml, false},
        {"backup.xml unreadable", "<exclude><musicExcludePath>", &Entry::withoutXml, false},
        {"backup.xml with a document type",
         "<!DOCTYPE exclude [<!ENTITY e \"Android\">]><exclude><musicExcludePath>&e;</musicExcludePath></exclude>",
         &Entry::withoutXml, false},
        {"backup.xml present",
         "<exclude><musicExcludePath>/sdcard/Ring</musicExcludePath><galleryExcludePath>/sdcard/G"
         "</galleryExcludePath><musicExcludePath>/sdcard/M</musicExcludePath></exclude>",
         &Entry::withXml, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(backupXml());
        if (c.xml)
            scanTestWrite(backupXml(), c.xml);
        BREFile worker(QStringLiteral("PHONE-S"), m_phone);
        EXPECT_EQ(worker.excludeMediaPaths().isEmpty(), c.read);
        if (c.read) {
            EXPECT_EQ(worker.excludeMusicPaths(), (QStringList{QStringLiteral("/sdcard/Ring"), QStringLiteral("/sdcard/M")}));
            EXPECT_EQ(worker.excludeGalleryPaths(), QStringList{QStringLiteral("/sdcard/G")});
        }
        worker.buildFileArray();

        QSet<QString> expected;
        for (const Entry& entry : entries) {
            if (entry.*c.expected)
                expected.insert(scanMount + u'/' + QString::fromUtf8(entry.path));
        }
        QSet<QString> found;
        QSet<QString> workingPaths;
        for (const WSItemFilePtr& item : worker.fileArray()) {
            found.insert(item->path());
            workingPaths.insert(item->tempTargetPath());
            EXPECT_EQ(item->type(), WSItemFile::typeScanned);
            EXPECT_EQ(item->volume(), scanMount);
            EXPECT_EQ(item->currSize(), 4u);
            EXPECT_EQ(item->currName(), QFileInfo(item->path()).fileName());
            EXPECT_TRUE(item->sourceExisted());
            EXPECT_FALSE(item->targetExisted());
            EXPECT_GT(item->currModifiedTime(), 1e9);
            EXPECT_TRUE(item->tempTargetPath().startsWith(worker.tempTargetFolder() + QStringLiteral("/4+")));
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(found.size(), worker.fileArray().size());
        // The two dup.jpg of equal size keep working copies apart.
        EXPECT_EQ(workingPaths.size(), worker.fileArray().size());
    }
}

TEST_F(vaultraFileWorker, fileAreaAndJobRowAreMadeOnConstructionAndStart)
{
    BREFile worker(QStringLiteral("PHONE-S"), m_phone);
    const QString area = SyncDirectory::syncUUIDDirectory(QStringLiteral("PHONE-S")) + QStringLiteral("/File");
    EXPECT_EQ(worker.BRESupportDir(), area);
    for (const QString& path : {area + QStringLiteral("/fileBackup"), area + QStringLiteral("/files")})
        EXPECT_TRUE(QFileInfo(path).isDir()) << qPrintable(path);
    EXPECT_TRUE(QFileInfo::exists(area + QStringLiteral("/backup.db")));
    EXPECT_EQ(worker.fileKind(), BRE::fileKindFiles);

    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(worker.job());
    EXPECT_EQ(worker.job()->status(), 1u);
    const quint64 row = worker.job()->dbId();
    ASSERT_TRUE(worker.start());
    EXPECT_EQ(worker.job()->dbId(), row);
    worker.setStatus(BRE::statusBackup);
    EXPECT_FALSE(worker.start());

    // A job id that is not a plain folder name gets no file area at all.
    BREFile outside(QStringLiteral(".."), m_phone);
    EXPECT_TRUE(outside.BRESupportDir().isEmpty());
    EXPECT_FALSE(outside.db());
}

TEST_F(vaultraFileWorker, unreadableAttributesKeepTheStoredRow)
{
    const QString kept = onPhone(QStringLiteral("DCIM/kept.jpg"), "12345");
    const QString fresh = onPhone(QStringLiteral("DCIM/fresh.jpg"), "123");
    {
        BREFile worker(QStringLiteral("PHONE-S"), m_phone);
        WSItemFile row;
        row.setPath(kept);
        row.setName(QStringLiteral("kept.jpg"));
        row.setSize(5);
        row.setAnchor(17.5);
        row.setTargetPath(worker.lastTargetFolder() + QStringLiteral("/STORED"));
        ASSERT_TRUE(worker.db()->addItemFile(row));
    }
    for (const QString& path : {kept, fresh}) {
        DeviceScriptRow attributes;
        attributes.operation = QStringLiteral("attributesOfItemAtDevicePath");
        attributes.arguments = {path};
        attributes.error = OBLError(QStringLiteral("DCDomain"), 34);
        m_phone->script().add(attributes);
    }
    BREFile worker(QStringLiteral("PHONE-S"), m_phone);
    worker.buildFileArray();
    ASSERT_EQ(worker.fileArray().size(), 1);
    const WSItemFilePtr item = worker.fileArray().first();
    EXPECT_EQ(item->path(), kept);
    EXPECT_TRUE(item->targetExisted() && item->sourceExisted());
    EXPECT_EQ(item->currName(), item->name());
    EXPECT_EQ(item->currSize(), item->size());
    EXPECT_EQ(item->currModifiedTime(), item->anchor());
    EXPECT_TRUE(item->tempTargetPath().isEmpty());
    EXPECT_EQ(item->targetPath(), worker.lastTargetFolder() + QStringLiteral("/STORED"));
}

TEST_F(vaultraFileWorker, copiesToTheMacCountReportAndLeaveNoRemains)
{
    const QString a = onPhone(QStringLiteral("DCIM/a.jpg"), "alpha");
    const QString b = onPhone(QStringLiteral("DCIM/b.jpg"), "bravo!");
    const QString gone = scanMount + QStringLiteral("/DCIM/gone.jpg");
    ScanTestDelegate delegate;
    BREFile worker(QStringLiteral("PHONE-S"), m_phone);
    worker.setDelegate(&delegate);
    worker.setTotalNum(3);

    struct Case
    {
        QString source;
        QString storedName;
        bool copied;
        QByteArray bytes;
        qint64 progress;
    } cases[] = {
        {a, QString(), true, "alpha", 33},
        {gone, QString(), false, {}, 66},
        {b, QStringLiteral("STORED-B"), true, "bravo!", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.source));
        auto item = std::make_shared<WSItemFile>();
        item->setCurrSize(99);
        if (!c.storedName.isEmpty())
            item->setTargetPath(worker.lastTargetFolder() + u'/' + c.storedName);
        const QString dest = worker.tempTargetFolder() + QStringLiteral("/work");
        scanTestWrite(dest, "stale");
        EXPECT_EQ(worker.copyFile2PC(item, c.source, dest), c.copied);
        EXPECT_EQ(QFileInfo::exists(dest), c.copied);
        EXPECT_EQ(scanTestRead(dest), c.bytes);
        if (c.copied) {
            EXPECT_EQ(item->currSize(), quint64(c.bytes.size()));
        }
        EXPECT_EQ(worker.progress(), c.progress);
        ASSERT_FALSE(delegate.reports.isEmpty());
        const ScanTestDelegate::Report report = delegate.reports.takeLast();
        EXPECT_EQ(report.failed, !c.copied);
        EXPECT_FALSE(report.isAll);
        QVariantMap expected{{QStringLiteral("source"), c.source}, {QStringLiteral("dest"), dest}};
        if (!c.storedName.isEmpty())
            expected.insert(QStringLiteral("name"), c.storedName);
        EXPECT_EQ(report.discription, expected);
        QFile::remove(dest);
    }
    EXPECT_EQ(worker.copyNum(), 3u);
    EXPECT_EQ(delegate.progressValues, (QList<qint64>{33, 66, 100}));
}

TEST_F(vaultraFileWorker, copiesToThePhoneReplaceItsFileOnlyWhenTheNewOneArrived)
{
    const QString host = QDir(homePath()).filePath(QStringLiteral("host/new.jpg"));
    scanTestWrite(host, "new bytes");
    const QString existing = onPhone(QStringLiteral("DCIM/photo.jpg"), "old bytes");
    const QString absent = scanMount + QStringLiteral("/DCIM/New/arrives.jpg");

    DeviceScriptRow failing;
    failing.operation = QStringLiteral("sendFile");
    failing.arguments = {QStringLiteral("*"), QStringLiteral("*")};
    failing.error = OBLError(QStringLiteral("DCDomain"), 8);
    failing.once = true;

    struct Case
    {
        const char* name;
        QString dest;
        bool failSend;
        bool encryptedWithoutSource;
        bool sent;
        QByteArray onPhone;
    } cases[] = {
        {"a failed send keeps the phone's file", existing, true, false, false, "old bytes"},
        {"a whole send replaces it", existing, false, false, true, "new bytes"},
        {"a new file arrives with its folder", absent, false, false, true, "new bytes"},
        {"an encrypted job never sends its stored copy", scanMount + QStringLiteral("/DCIM/enc.jpg"), false, true,
         false, {}},
    };
    ScanTestDelegate delegate;
    ScanTestWorker worker(QStringLiteral("PHONE-S"), m_phone);
    worker.setDelegate(&delegate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_phone->script().clearRows();
        if (c.failSend)
            m_phone->script().add(failing);
        worker.setEncrypted(c.encryptedWithoutSource);
        QString source = host;
        if (c.encryptedWithoutSource) {
            source = worker.tempTargetFolder() + QStringLiteral("/missing");
            scanTestWrite(worker.lastTargetFolder() + QStringLiteral("/missing"), "ciphertext");
        }
        auto item = std::make_shared<WSItemFile>();
        EXPECT_EQ(worker.copyFile2Device(item, source, c.dest), c.sent);
        EXPECT_EQ(scanTestRead(m_phone->hostPathOf(c.dest)), c.onPhone);
        // Nothing temporary stays beside the file.
        const QDir folder(QFileInfo(m_phone->hostPathOf(c.dest)).absolutePath());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(name.startsWith(u'.')) << qPrintable(name);
        ASSERT_FALSE(delegate.reports.isEmpty());
        EXPECT_EQ(delegate.reports.takeLast().failed, !c.sent);
    }
}

TEST_F(vaultraFileWorker, recordedVolumeComesBackOnlyAtThePathsStart)
{
    BREFile worker(QStringLiteral("PHONE-S"), m_phone);
    struct Case
    {
        QString volume;
        QString path;
        QString expected;
    } cases[] = {
        {scanMount, scanMount + QStringLiteral("/DCIM/a.jpg"), scanMount + QStringLiteral("/DCIM/a.jpg")},
        {QStringLiteral("/mnt/sdcard"), scanMount + QStringLiteral("/DCIM/a.jpg"), QStringLiteral("/mnt/sdcard/DCIM/a.jpg")},
        {QStringLiteral("/mnt/sdcard"), scanMount + QStringLiteral("/x") + scanMount + QStringLiteral("/b.jpg"),
         QStringLiteral("/mnt/sdcard/x") + scanMount + QStringLiteral("/b.jpg")},
    };
    for (const Case& c : cases) {
        WSItemFile item;
        item.setVolume(c.volume);
        item.setPath(c.path);
        EXPECT_EQ(worker.getOrginalDevicePathBeforeFixed(item), c.expected);
        EXPECT_EQ(item.path(), c.expected);
    }
}

TEST_F(vaultraFileWorker, exclusionAndCandidateHelpers)
{
    EXPECT_TRUE(BREFile::isNeedExclude(QStringLiteral("android"), {QStringLiteral("Android")}));
    EXPECT_FALSE(BREFile::isNeedExclude(QStringLiteral("Android2"), {QStringLiteral("Android")}));
    EXPECT_FALSE(BREFile::isNeedExclude(QStringLiteral("x"), {}));
    EXPECT_TRUE(BREFile::isNeedExcludeExcludeSuffix(QStringLiteral(".MP3"), {QStringLiteral(".mp3")}));

    BREFile worker(QStringLiteral("PHONE-S"), m_phone);
    const QList<WSBREFilePtr> list{std::make_shared<WSBREFile>(QStringLiteral("/a/B.jpg"), 1)};
    EXPECT_EQ(worker.findFile(list, QStringLiteral("/a/B.jpg")), list.first());
    EXPECT_FALSE(worker.findFile(list, QStringLiteral("/a/b.jpg")));

    // Application files gather nothing: one entry of kind 2 joins the list,
    // or the kind joins an entry named "path".
    const BREStoragePtr internal = m_phone->internalStorage();
    const QList<WSBREFilePtr> added = worker.getAppFiles(internal, 4, list);
    ASSERT_EQ(added.size(), 2);
    EXPECT_TRUE(added.last()->path().isEmpty());
    EXPECT_EQ(added.last()->type(), WSItemFile::typeAppFile);
    const QList<WSBREFilePtr> marked =
        worker.getAppFiles(internal, 4, {std::make_shared<WSBREFile>(QStringLiteral("path"), 1)});
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first()->type(), 3u);
    worker.cancel();
    EXPECT_TRUE(worker.isCancelled());
    EXPECT_FALSE(worker.findFile(list, QStringLiteral("/a/B.jpg")));
    EXPECT_FALSE(worker.getFiles(internal, 4, {}));
}
