// The gallery collection data of a file job, against a scripted folder
// device whose front plays the maker's gallery: collection files and their
// media rows (UI 5.5), MMP rows (UI 6), their way back after a restore, and
// the copy-in-progress notice on an injected clock.
#include "BREDatabase.h"
#include "BREDelegate.h"
#include "BREFile.h"
#include "BREFileBackup.h"
#include "BREFileRestore.h"
#include "DCStubServer.h"
#include "FileSizeLimit.h"
#include "FolderDevice.h"
#include "OBLError.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceStorageInfo.h"
#include "SyncDirectory.h"
#include "WSMMPFile.h"
#include "WSMSMediaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace std::chrono_literals;

const QString galleryPhoneUUID = QStringLiteral("6F1C2D3E-0000-4000-8000-00000000A11E");
const QString galleryInternal = QStringLiteral("/storage/emulated/0");
const QString galleryExternal = QStringLiteral("/storage/sdcard1");
// The phone's storage figures, its own: a storage given none is measured on
// the machine's disk, whose free space other programs change as the test runs,
// and a restore decides by them whether the phone has room.
constexpr quint64 gallerySize = 1ULL << 34;
constexpr quint64 galleryFree = 1ULL << 33;

// The errors a job reports.
class JobErrors : public BREDelegate
{
public:
    bool answers(Method method) const override { return method == Method::ReportProgress; }
    void reportProgress(const QString&, const WSItemFilePtr&, const QVariantMap&, const OBLError* error,
                        bool) override
    {
        if (error)
            texts.append(error->localizedDescription());
    }
    QStringList texts;
};

class vaultraGallery : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        const QDir home(homePath());
        ASSERT_TRUE(home.mkpath("phone/internal") && home.mkpath("phone/card"));
        device = std::make_shared<FolderDevice>();
        device->setIdentity(galleryPhoneUUID, "ZX6", "Gallery phone");
        device->setStorages(
            {{internalStorageKey, galleryInternal, home.filePath("phone/internal"), gallerySize, galleryFree},
             {externalStorageKey, galleryExternal, home.filePath("phone/card"), gallerySize, galleryFree}});
        device->setIsRuv(false);
        QString failure;
        ASSERT_TRUE(device->openFront(&failure)) << qPrintable(failure);
    }
    void TearDown() override
    {
        worker.reset();
        device->detach();
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    BREFile& workerAt(const QString& uiVersion)
    {
        device->setVeldraVersion(uiVersion);
        worker = std::make_unique<BREFile>(galleryPhoneUUID, device);
        return *worker;
    }

    FolderGallery& gallery() { return device->gallery(); }

    // The phone's file below its internal storage's folder.
    QString phoneFile(const QString& relative) const
    {
        return QDir(homePath()).filePath("phone/internal/" + relative);
    }
    QString storedFile(const QString& name) const
    {
        return QDir(SyncDirectory::syncUUIDDirectory(galleryPhoneUUID)).filePath("File/files/" + name);
    }

    // A whole job of each kind, files and collection data, at the UI version.
    void backUp(const QString& uiVersion, const QString& passPhrase = QString(), BREDelegate* delegate = nullptr)
    {
        device->setVeldraVersion(uiVersion);
        BREFileBackup backup(galleryPhoneUUID, device);
        backup.setFileKind(BRE::fileKindFiles | BRE::fileKindPhotoEvent);
        backup.setPassPhrase(passPhrase);
        backup.setDelegate(delegate);
        ASSERT_TRUE(backup.start());
    }
    void restore(const QString& uiVersion, const QString& passPhrase = QString())
    {
        device->setVeldraVersion(uiVersion);
        BREFileRestore restore(galleryPhoneUUID, device);
        restore.setFileKind(BRE::fileKindFiles | BRE::fileKindPhotoEvent);
        restore.setPassPhrase(passPhrase);
        ASSERT_TRUE(restore.start());
    }

    std::shared_ptr<FolderDevice> device;
    std::unique_ptr<BREFile> worker;
};

std::shared_ptr<WSMMPFile> galleryMMPRow(qint64 id, const QString& vfolder, const QString& album, const QString& path)
{
    auto row = std::make_shared<WSMMPFile>();
    row->set_id(id);
    row->setV_folder(vfolder);
    row->setC_album(album);
    row->set_data(path);
    row->setBitmap_1(0xF);
    return row;
}

void galleryWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray galleryRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "<id>|<v_folder>|<c_album>|<_data>" with "-" for a field the row leaves out.
QStringList galleryMMPTexts(const QList<std::shared_ptr<WSMMPFile>>& rows)
{
    QStringList texts;
    for (const auto& row : rows) {
        const quint32 bits = row->bitmap_1();
        texts.append(QStringList{bits & 0x2 ? QString::number(row->_id()) : "-", bits & 0x8 ? row->v_folder() : "-",
                                 bits & 0x4 ? row->c_album() : "-", bits & 0x1 ? row->_data() : "-"}
                         .join(u'|'));
    }
    texts.sort();
    return texts;
}

TEST_F(vaultraGallery, collectionFilesOfA55PhoneBecomeCandidatesWithTheirMediaRows)
{
    BREFile& file = workerAt("5.5");
    // A parent collection is asked through its sub-collections only; the id
    // with a quote reaches the phone as a bound value.
    gallery().setCollections({{"e-0", {"e-1", "e-2"}}, {"v-9"}, {"it's"}});
    gallery().setMediaRows({
        {11, galleryInternal + "/DCIM/a.jpg", "e-1", 1, 1000, "image/jpeg"},
        {12, galleryInternal + "/Events/.thumbs/b.mp4", "e-2", 3, 2000, "video/mp4"},
        {13, galleryExternal + "/DCIM/c.jpg", "v-9", 1, 3000, "image/jpeg"},
        {14, galleryInternal + "/Pictures/d.jpg", "it's", 1, 4000, "image/jpeg"},
        {15, galleryInternal + "/Music/x.mp3", "v-9", 2, 5000, "audio/mpeg"},
        {16, galleryInternal + "/DCIM/e.jpg", "e-0", 1, 6000, "image/jpeg"},
    });
    const QList<WSBREFilePtr> scanned{std::make_shared<WSBREFile>(galleryInternal + "/DCIM/a.jpg", 1)};

    for (int backup = 1; backup <= 2; ++backup) {
        SCOPED_TRACE(backup);
        const QList<WSBREFilePtr> candidates = file.getPhotoEventFiles(device->internalStorage(), 4, scanned);
        QStringList found;
        for (const WSBREFilePtr& candidate : candidates)
            found.append(candidate->path().mid(galleryInternal.size()) + u'=' + QString::number(candidate->type()));
        EXPECT_EQ(found, QStringList({"/DCIM/a.jpg=5", "/Events/.thumbs/b.mp4=4", "/Pictures/d.jpg=4"}));

        // One media row per path, replaced by the second backup.
        QStringList rows;
        for (const auto& media : file.db()->getMediaFiles())
            rows.append(QString::number(media->_id()) + u'|' + media->v_folder() + u'|' + media->_data());
        rows.sort();
        EXPECT_EQ(rows, QStringList({"11|e-1|" + galleryInternal + "/DCIM/a.jpg",
                                     "12|e-2|" + galleryInternal + "/Events/.thumbs/b.mp4",
                                     "14|it's|" + galleryInternal + "/Pictures/d.jpg"}));
    }
}

TEST_F(vaultraGallery, mmpRowsOfA6PhoneComeFromItsPlainTextReply)
{
    struct Case
    {
        const char* name;
        QByteArray reply; // null: the query fails
        QStringList rows;
    };
    const QString a = galleryInternal + "/DCIM/a.jpg";
    const QString c = galleryInternal + "/DCIM/c d.jpg";
    const QStringList kept{"99|v-0|Old|/old.jpg"};
    const Case cases[] = {
        {"lines of four fields and more; three are skipped",
         ("1\tv-1\tAlbum & co\t" + a + "\n2\tv-2\tonly three\n3\t\t\t" + c + "\textra\n").toUtf8(),
         {"1|v-1|Album & co|" + a, "3|||" + c}},
        {"an empty reply empties the table", "", {}},
        {"a failed query keeps the table", QByteArray(), kept},
    };
    BREFile& file = workerAt("6.0");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(file.db()->deleteAllMMPFile());
        ASSERT_TRUE(file.db()->addMMPFile(*galleryMMPRow(99, "v-0", "Old", "/old.jpg")));
        gallery().setMMPReply(test.reply);
        file.queryMMPFile(device->internalStorage());
        EXPECT_EQ(galleryMMPTexts(file.db()->getMMPFiles()), test.rows);
    }
}

TEST_F(vaultraGallery, mmpRowsGoBackInOneRequestAfterARestore)
{
    struct Case
    {
        const char* name;
        const char* uiVersion;
        bool backupFrom6Up;
        bool tableGone;
        QList<QStringList> requests;
        QStringList vfolderPaths;
    };
    const QString a = galleryInternal + "/DCIM/a.jpg";
    const QString b = galleryInternal + "/DCIM/b.jpg";
    const Case cases[] = {
        {"UI 6, a backup of an older phone", "6.0", false, false, {{"1|v-1|A|" + a, "2|v-2|B|" + b}}, {}},
        {"UI 6, a backup of a 6-up phone", "6.0", true, false, {{"1|-|A|" + a, "2|-|B|" + b}}, {}},
        {"UI 5.5 gets no MMP rows", "5.5", false, false, {}, {}},
        {"a table gone takes the media rows", "6.0", false, true, {{"-|v-5|-|" + a}}, {galleryInternal}},
        {"... without their folder from a 6-up phone", "6.0", true, true, {{"-|-|-|" + a}}, {galleryInternal}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        gallery().clearRecords();
        BREFile& file = workerAt(QString::fromLatin1(test.uiVersion));
        ASSERT_TRUE(file.db()->deleteAllMMPFile());
        ASSERT_TRUE(file.db()->addMMPFile(*galleryMMPRow(1, "v-1", "A", a)));
        ASSERT_TRUE(file.db()->addMMPFile(*galleryMMPRow(2, "v-2", "B", b)));
        WSMSMediaFile media;
        media.set_data(a);
        media.set_id(41);
        media.setV_folder("v-5");
        media.setBitmap_1(0x1 | 0x4 | 0x10000);
        ASSERT_TRUE(file.db()->addMedia(media));
        if (test.tableGone) {
            ASSERT_TRUE(file.db()->executeUpdate("DROP TABLE tDBMMPFile"));
        }
        file.setIsOldBackupVeldra6Up(test.backupFrom6Up);

        file.updateMMPFile();

        QList<QStringList> requests;
        for (const auto& rows : gallery().updatedMMPFileRequests())
            requests.append(galleryMMPTexts(rows));
        EXPECT_EQ(requests, test.requests);
        EXPECT_EQ(gallery().vfolderToCAlbumPaths(), test.vfolderPaths);
        worker.reset();
    }
}

TEST_F(vaultraGallery, mediaRowsOfA55BackupGoBackWithTheRestoredPaths)
{
    galleryWrite(phoneFile("DCIM/a.jpg"), "scanned and collected");
    galleryWrite(phoneFile("Events/.thumbs/b.jpg"), "collected only");
    gallery().setCollections({{"e-1"}});
    gallery().setMediaRows({{11, galleryInternal + "/DCIM/a.jpg", "e-1", 1, 21, "image/jpeg"},
                            {12, galleryInternal + "/Events/.thumbs/b.jpg", "e-1", 1, 14, "image/jpeg"}});
    backUp("5.5");
    {
        const auto db = BREDatabase::initWithPath(
            QDir(SyncDirectory::syncUUIDDirectory(galleryPhoneUUID)).filePath("File/backup.db"));
        QStringList kinds;
        for (const WSItemFilePtr& row : db->getItemFiles())
            kinds.append(row->path().mid(galleryInternal.size()) + u'=' + QString::number(row->type()));
        kinds.sort();
        EXPECT_EQ(kinds, QStringList({"/DCIM/a.jpg=5", "/Events/.thumbs/b.jpg=4"}));
        EXPECT_EQ(db->getMediaFiles().size(), 2);
    }

    // The phone comes back wiped, its storage mounted elsewhere.
    ASSERT_TRUE(QDir(QDir(homePath()).filePath("phone/internal")).removeRecursively());
    ASSERT_TRUE(QDir(homePath()).mkpath("phone/internal"));
    const QString moved = QStringLiteral("/storage/emulated/10");
    const QDir home(homePath());
    device->setStorages({{internalStorageKey, moved, home.filePath("phone/internal"), gallerySize, galleryFree},
                         {externalStorageKey, galleryExternal, home.filePath("phone/card"), gallerySize, galleryFree}});
    restore("5.5");

    EXPECT_EQ(galleryRead(phoneFile("DCIM/a.jpg")), "scanned and collected");
    EXPECT_EQ(galleryRead(phoneFile("Events/.thumbs/b.jpg")), "collected only");
    QStringList sent;
    for (const auto& media : gallery().updatedMediaFiles())
        sent.append(media->_data() + (media->bitmap_1() & 0x4 ? " with id" : "") + u'|' + media->_display_name());
    sent.sort();
    EXPECT_EQ(sent, QStringList({moved + "/DCIM/a.jpg|a.jpg", moved + "/Events/.thumbs/b.jpg|b.jpg"}));
    EXPECT_TRUE(gallery().updatedMMPFileRequests().isEmpty());
}

TEST_F(vaultraGallery, theProviderBlobRoundTripsByteIdentical)
{
    struct Case
    {
        const char* name;
        const char* backupVersion;
        const char* restoreVersion;
        bool encrypted;
        bool truncated;
        const char* storedAs;
        const char* sentAs; // null: nothing reaches the phone
    };
    const char* older = "com.zelto.providers.mediacollection";
    const char* newer = "com.zelto.mediamanager.backup.MCPBackupAgent";
    const Case cases[] = {
        {"plain, UI 6", "6.0", "6.0", false, false, newer, newer},
        {"encrypted, UI 6", "6.0", "6.0", true, false, newer, newer},
        {"a UI 5.0 phone still has its blob", "5.0", "5.0", true, false, older, older},
        {"an older phone's blob onto UI 6", "5.5", "6.0", false, false, older, newer},
        {"a truncated encrypted blob is not sent", "6.0", "6.0", true, true, newer, nullptr},
    };
    // Binary, not a multiple of the cipher's block, ending in spaces of its own.
    QByteArray blob("SQLite format 3");
    blob.append('\0');
    for (int i = 0; i < 1000; ++i)
        blob.append(char(i * 7));
    blob.append("   ");

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString passPhrase = test.encrypted ? QStringLiteral("qzv") : QString();
        QDir(SyncDirectory::syncUUIDDirectory(galleryPhoneUUID)).removeRecursively();
        gallery().clearRecords();
        gallery().removeBlob(older);
        gallery().removeBlob(newer);
        gallery().setBlob(test.storedAs, blob);

        const qsizetype before = device->frontRequests().size();
        backUp(test.backupVersion, passPhrase);
        EXPECT_EQ(gallery().askedBlobPackages(), QStringList({test.storedAs}));
        // Collections are asked from UI 5.5 below 6, MMP rows from 6 on.
        QStringList galleryAsked;
        for (const DCStubRequest& request : device->frontRequests().mid(before)) {
            if (request.path.contains("Collections") || request.path.contains("MMPFiles"))
                galleryAsked.append(QString::fromUtf8(request.path));
        }
        const QString version = QString::fromLatin1(test.backupVersion);
        EXPECT_EQ(galleryAsked, version == "5.5"   ? QStringList({"/MediaService/getZeltoMediaCollections"})
                                : version == "6.0" ? QStringList({"/MediaService/queryMMPFilesInPlainText"})
                                                   : QStringList());
        const QByteArray stored = galleryRead(storedFile(test.storedAs));
        if (test.encrypted)
            EXPECT_EQ(stored.size(), (blob.size() + 15) / 16 * 16);
        else
            EXPECT_EQ(stored, blob);
        if (test.truncated)
            galleryWrite(storedFile(test.storedAs), stored.left(stored.size() - 16));

        gallery().removeBlob(test.storedAs);
        restore(test.restoreVersion, passPhrase);
        if (!test.sentAs) {
            EXPECT_FALSE(gallery().blob(older).has_value());
            EXPECT_FALSE(gallery().blob(newer).has_value());
            continue;
        }
        const std::optional<QByteArray> sent = gallery().blob(test.sentAs);
        ASSERT_TRUE(sent.has_value());
        EXPECT_TRUE(*sent == blob) << sent->size();
    }
}

// A disk that fills while the blob is stored: the backup says which data it
// could not store and keeps the blob of the last backup, which a restore
// sends; never a cut blob, nor none.
TEST_F(vaultraGallery, aBlobTheDiskHasNoRoomForIsToldAndTheLastOneKept)
{
    const QString package = QStringLiteral("com.zelto.mediamanager.backup.MCPBackupAgent");
    QByteArray last(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < last.size(); ++i)
        last[i] = char(i * 13 + i / 251);
    QByteArray now = last;
    now.replace(0, 6, "change");
    for (const char* passPhrase : {"", "qzv"}) {
        SCOPED_TRACE(*passPhrase ? "encrypted" : "plain");
        QDir(SyncDirectory::syncUUIDDirectory(galleryPhoneUUID)).removeRecursively();
        gallery().clearRecords();
        gallery().setBlob(package, last);
        backUp("6.0", passPhrase);
        const QByteArray lastStored = galleryRead(storedFile(package));
        ASSERT_GE(lastStored.size(), last.size());

        gallery().setBlob(package, now);
        JobErrors errors;
        {
            const FileSizeLimit full(rlim_t(last.size() / 2));
            ASSERT_TRUE(full.isSet());
            backUp("6.0", passPhrase, &errors);
        }
        ASSERT_EQ(errors.texts.size(), 1) << qPrintable(errors.texts.join(" | "));
        EXPECT_TRUE(errors.texts.first().contains("gallery's collection data \"" + package + "\" could not be stored"))
            << qPrintable(errors.texts.first());
        EXPECT_TRUE(galleryRead(storedFile(package)) == lastStored);

        gallery().removeBlob(package);
        restore("6.0", passPhrase);
        const std::optional<QByteArray> sent = gallery().blob(package);
        ASSERT_TRUE(sent.has_value());
        EXPECT_TRUE(*sent == last) << sent->size();
    }
}

TEST_F(vaultraGallery, theCopyNoticeComesEveryNineSecondsAndTheFinishOnce)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    BREFile& file = workerAt("6.0");
    const OBLClock::TimePoint start = clock->now();

    file.startCopyEvent();
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(9s);
    clock->advance(9s);
    clock->advance(5s);
    file.stopCopyEvent();
    clock->advance(30s);

    QStringList heard;
    for (const FolderGallery::Notice& notice : gallery().notices())
        heard.append(notice.method + u'@'
                     + QString::number(std::chrono::duration_cast<std::chrono::seconds>(notice.time - start).count()));
    EXPECT_EQ(heard, QStringList({"setCopyFilesIsRunning@0", "setCopyFilesIsRunning@9", "setCopyFilesIsRunning@18",
                                  "finishCopyFiles@23"}));

    // A stop right after the start, before the notice thread waits, ends it
    // all the same.
    for (int round = 0; round < 20; ++round) {
        gallery().clearRecords();
        file.startCopyEvent();
        file.stopCopyEvent();
        QStringList methods;
        for (const FolderGallery::Notice& notice : gallery().notices())
            methods.append(notice.method);
        ASSERT_EQ(methods, QStringList({"setCopyFilesIsRunning", "finishCopyFiles"})) << round;
    }
}

} // namespace
