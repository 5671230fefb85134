// The phone imports through the sync engine's callbacks: which phone files
// are imported again, where they land, what the library and the sync
// database record, and the paths that are refused.
#include "SyncMediaTestSupport.h"

#include "Basilo.h"
#include "DCError.h"
#include "OBLUserDefaults.h"

#include <QDirIterator>
#include <QSet>

#include <chrono>
#include <thread>

using namespace syncmediatest;

namespace {

class ImportCallbacksTest : public SyncMediaTest
{
};

// The thumbnail files written so far, by file name.
QStringList thumbnailFiles()
{
    const QString cacheFolder =
        QDir::cleanPath(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("AB"), 1) + QStringLiteral("/../.."));
    QStringList names;
    for (QDirIterator walk(cacheFolder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
         walk.hasNext();)
        names.append(QFileInfo(walk.next()).fileName());
    return names;
}

TEST_F(ImportCallbacksTest, aPhotoIsImportedOnceAndAgainUnderAFreeNameWhenChangedAfterItsImport)
{
    const QString photo = phonePicture(QStringLiteral("DCIM/Camera/a.jpg"));
    setFileTime(device->hostPathOf(photo), QDateTime::currentDateTimeUtc().addDays(-1));
    const QString first = galleryTarget(photo);

    ASSERT_TRUE(operation->importDeviceGallery(record));
    EXPECT_EQ(localDeviceRows(), QStringList{first + QStringLiteral(" <- ") + photo});
    ASSERT_TRUE(recordAt(first));
    EXPECT_EQ(allRecords().size(), 1);
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT fileGroup FROM localDevice"));
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn(QStringLiteral("fileGroup")), kPhoneName);
    }
    EXPECT_EQ(operation->syncedMedia()->addedGalleryArray().size(), 1);
    EXPECT_TRUE(operation->isAlbumUpdated());

    // Its recorded phone time is not passed: nothing moves.
    ASSERT_TRUE(operation->importDeviceGallery(record));
    EXPECT_EQ(allRecords().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(galleryTarget(kMount + QStringLiteral("/DCIM/Camera/a_1.jpg"))));

    // Changed on the phone later: the stale row goes and the new picture
    // lands beside the earlier copy.
    phonePicture(QStringLiteral("DCIM/Camera/a.jpg"), Qt::blue, 32);
    setFileTime(device->hostPathOf(photo), QDateTime::currentDateTimeUtc().addDays(2));
    ASSERT_TRUE(operation->importDeviceGallery(record));
    const QString second = galleryTarget(kMount + QStringLiteral("/DCIM/Camera/a_1.jpg"));
    EXPECT_EQ(localDeviceRows(), QStringList{second + QStringLiteral(" <- ") + photo});
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(QImage(second).width(), 32);
    EXPECT_EQ(allRecords().size(), 2);
}

TEST_F(ImportCallbacksTest, anEqualRecordedTimeSkipsTheFileWhateverTheLookedAtTable)
{
    const QString photo = phonePicture(QStringLiteral("DCIM/b.jpg"));
    const PCDeviceMediaPtr media = phoneMedia(photo, 2);
    const double time = double(media->deviceMediaModifiedDate().toSecsSinceEpoch());
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("id-b"), QStringLiteral("/elsewhere/b.jpg"), time, photo,
                                                time, kPhoneName));
    ASSERT_TRUE(database->addMediaOut(photo, 1, 1));

    ASSERT_TRUE(operation->importing(media, 1, 1, userData()));
    EXPECT_TRUE(media->isInDB());
    EXPECT_TRUE(media->hostMediaPath().isEmpty());
}

// A photo this program sent: the phone stamped the time it got it, later
// than the library file's time that the send recorded for a phone that
// keeps no Mac times. It is the program's own copy while the library file
// is there with its size, and a full sync does not bring it back; a file
// changed on the phone since, a row of an import, or a library file gone
// are imported as before.
TEST_F(ImportCallbacksTest, aPhotoThisProgramSentIsNotImportedBackThoughThePhoneStampedItsOwnTime)
{
    struct Case
    {
        const char* name;
        const char* fileGroup;
        bool sameSize;
        bool libraryKept;
        bool imported;
    };
    const Case cases[] = {
        {"sent, unchanged", "", true, true, false},
        {"sent, changed on the phone", "", false, true, true},
        {"an import's row", "phone", true, true, true},
        {"sent, library file gone", "", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString relative = QStringLiteral("mobile/gallery/lib/%1.jpg").arg(QString::fromLatin1(c.name).replace(u' ', u'_'));
        const QString photo = phonePicture(relative, Qt::red, c.sameSize ? 16 : 40);
        const QString library = homePath() + QStringLiteral("/library/") + QFileInfo(relative).fileName();
        QDir().mkpath(QFileInfo(library).path());
        QFile::remove(library);
        if (c.libraryKept) {
            const QString reference = phonePicture(QStringLiteral("mobile/gallery/reference.jpg"), Qt::red, 16);
            ASSERT_TRUE(QFile::copy(device->hostPathOf(reference), library));
            setFileTime(library, QDateTime::currentDateTimeUtc().addDays(-3));
        }
        const double libraryTime = double(QDateTime::currentDateTimeUtc().addDays(-3).toSecsSinceEpoch());
        setFileTime(device->hostPathOf(photo), QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("id-%1").arg(relative), library, libraryTime, photo,
                                                    libraryTime,
                                                    QString::fromLatin1(c.fileGroup) == "phone" ? kPhoneName : QString()));
        const PCDeviceMediaPtr media = phoneMedia(photo, 2);
        ASSERT_TRUE(operation->importing(media, 1, 1, userData()));
        EXPECT_EQ(!media->isInDB(), c.imported);
    }
}

TEST_F(ImportCallbacksTest, musicIsWrittenAgainOnAPlainPhoneAndNumberedOnMassStorage)
{
    struct Case
    {
        bool massStorage;
        QStringList existing;
        const char* expected;
    };
    const Case cases[] = {
        {false, {QStringLiteral("s.wav")}, "s.wav"},
        {true, {QStringLiteral("s.wav")}, "s_1.wav"},
        {true, {QStringLiteral("s.wav"), QStringLiteral("s_1.wav")}, "s_2.wav"},
        {true, {}, "s.wav"},
    };
    const QString song = phoneSong(QStringLiteral("mobile/music/s.wav"));
    const QString folder = QFileInfo(musicTarget(song)).path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        device->script().clearRows();
        device->script().add({.operation = QStringLiteral("needUnplugNotify"), .answer = c.massStorage});
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString& name : c.existing) {
            QFile file(folder + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("an earlier, different song");
        }
        const PCDeviceMediaPtr media = phoneMedia(song, 1);
        ASSERT_TRUE(operation->importing(media, 1, 1, userData()));
        EXPECT_FALSE(media->isInDB());
        EXPECT_EQ(media->hostMediaPath(), folder + u'/' + QString::fromLatin1(c.expected));
    }
}

TEST_F(ImportCallbacksTest, aDecomposedPathAndAMacRomanTwinFindTheirRowsThroughBoundStatements)
{
    const QString composed = QStringLiteral("/sdcard/DCIM/Caf\u00e9/x.jpg");
    const QString decomposed = QStringLiteral("/sdcard/DCIM/Cafe\u0301/x.jpg");
    const QString twinStored = QStringLiteral("/sdcard/DCIM/50%_off/Noe\u0308l.jpg");
    const QString twinAsked = QStringLiteral("/sdcard/DCIM/50%_off/No\u00ebl.jpg");
    const double time = 1'600'000'000;
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("id-1"), QStringLiteral("/l/x.jpg"), time, composed, time,
                                                kPhoneName));
    ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("id-2"), QStringLiteral("/l/n.jpg"), time, twinStored,
                                                time, kPhoneName));
    QStringList statements;
    database->setStatementTrace([&](const QString& sql) { statements.append(sql); });

    struct Case
    {
        QString asked;
        bool known;
    };
    const Case cases[] = {
        {decomposed, true},
        {twinAsked, true},
        {QStringLiteral("/sdcard/DCIM/50%_off/other.jpg"), false},
        {QStringLiteral("/sdcard/DCIM/\u4e2d.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.asked));
        const PCDeviceMediaPtr media = phoneMedia(c.asked, 2);
        media->setDeviceMediaModifiedDate(QDateTime::fromSecsSinceEpoch(qint64(time), Qt::UTC));
        ASSERT_TRUE(operation->importing(media, 1, 1, userData()));
        EXPECT_EQ(media->isInDB(), c.known);
    }
    database->setStatementTrace({});
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& sql : statements) {
        EXPECT_FALSE(sql.contains(QStringLiteral("DCIM"))) << qPrintable(sql);
        EXPECT_FALSE(sql.contains(QStringLiteral("off"))) << qPrintable(sql);
    }
}

TEST_F(ImportCallbacksTest, aPhonePathThatLeavesTheImportFolderIsNotImported)
{
    for (const QString& path : {QStringLiteral("/sdcard/../../../escaped.jpg"), QStringLiteral("../escaped.jpg"),
                                QStringLiteral("/sdcard/DCIM/../../../../x/escaped.jpg")}) {
        SCOPED_TRACE(qPrintable(path));
        const PCDeviceMediaPtr media = phoneMedia(path, 2);
        ASSERT_TRUE(operation->importing(media, 1, 1, userData()));
        EXPECT_TRUE(media->isInDB());
        EXPECT_TRUE(media->hostMediaPath().isEmpty());
    }
    // A path that only walks about inside the folder is kept, normalised.
    const PCDeviceMediaPtr inside = phoneMedia(QStringLiteral("/sdcard/DCIM/a/../b/./c.jpg"), 2);
    ASSERT_TRUE(operation->importing(inside, 1, 1, userData()));
    EXPECT_FALSE(inside->isInDB());
    EXPECT_EQ(inside->hostMediaPath(), galleryTarget(QStringLiteral("/sdcard/DCIM/b/c.jpg")));
    EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/escaped.jpg")));
}

TEST_F(ImportCallbacksTest, theGalleryImportAsksForTheBitsOfThePhonesSettings)
{
    struct Case
    {
        bool toIPhoto;
        bool deleteImported;
        int bits;
    };
    // Without the photo application's library (Linux has none) its setting,
    // on by default, still brings the pictures into the library.
    const Case withoutIPhoto[] = {{true, true, 5}, {false, false, 1}, {false, true, 5}, {true, false, 1}};
    for (const Case& c : withoutIPhoto) {
        OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("ImportPhotosToiPhoto"), c.toIPhoto);
        OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("DeleteImportedPhotos"), c.deleteImported);
        ASSERT_TRUE(operation->importDeviceGallery(record));
    }
    EXPECT_EQ(device->importBits, (QList<int>{5, 1, 5, 1}));

    const QString library = homePath() + QStringLiteral("/Pictures/iPhoto Library");
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Masters")));
    const QString preferences = homePath() + QStringLiteral("/com.apple.iPhoto.plist");
    {
        QFile file(preferences);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>RootDirectory</key><string>~/Pictures/iPhoto Library</string></dict></plist>\n");
    }
    OBLUserDefaults::setObject(QStringLiteral("PhotoApplicationPreferenceFile"), preferences);
    device->importBits.clear();
    const Case withIPhoto[] = {{true, true, 6}, {false, false, 1}, {false, true, 5}, {true, false, 2}};
    for (const Case& c : withIPhoto) {
        OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("ImportPhotosToiPhoto"), c.toIPhoto);
        OBLUserDefaults::setObject(kPhoneUUID + QStringLiteral("DeleteImportedPhotos"), c.deleteImported);
        ASSERT_TRUE(operation->importDeviceGallery(record));
    }
    EXPECT_EQ(device->importBits, (QList<int>{6, 1, 5, 2}));

    device->vanish();
    EXPECT_FALSE(operation->importDeviceGallery(record));
    EXPECT_EQ(device->importBits.size(), 4);
}

TEST_F(ImportCallbacksTest, anInterruptedImportIsFinishedInPlaceWithOneRowAndOneRecord)
{
    // The file arrived and its record was saved, but the run ended before
    // the sync database heard of it.
    const QString photo = phonePicture(QStringLiteral("DCIM/c.jpg"));
    ASSERT_TRUE(operation->importDeviceGallery(record));
    const QString target = galleryTarget(photo);
    ASSERT_TRUE(database->deleteFromLocalDeviceWithDevicePath(photo));
    const QString mediaID = recordAt(target)->mediaID().value_or(QString());

    // A second file: on the Mac already, neither recorded nor in the library.
    const QString song = phoneSong(QStringLiteral("mobile/music/t.wav"));
    const QString songTarget = musicTarget(song);
    QDir().mkpath(QFileInfo(songTarget).path());
    ASSERT_TRUE(QFile::copy(device->hostPathOf(song), songTarget));
    device->script().add({.operation = QStringLiteral("needUnplugNotify"), .answer = true});

    ASSERT_TRUE(operation->importDeviceGallery(record));
    ASSERT_TRUE(operation->importDeviceMusic(record));
    QStringList expected{target + QStringLiteral(" <- ") + photo, songTarget + QStringLiteral(" <- ") + song};
    expected.sort();
    EXPECT_EQ(localDeviceRows(), expected);
    EXPECT_EQ(recordAt(target)->mediaID().value_or(QString()), mediaID);
    EXPECT_TRUE(recordAt(songTarget));
    EXPECT_EQ(allRecords().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(galleryTarget(kMount + QStringLiteral("/DCIM/c_1.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(musicTarget(kMount + QStringLiteral("/mobile/music/t_1.wav"))));
    // The picture stays in its album once.
    auto rows = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT COUNT(*) AS n FROM photoAlbumIDs WHERE photoID = ?"), {mediaID});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn(QStringLiteral("n")), 1);
    // The photo was read again under its record's own ID: the thumbnail is
    // that record's alone, none is left under an ID no record took.
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    EXPECT_EQ(thumbnailFiles(), QStringList{QFileInfo(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1)).fileName()});
}

TEST_F(ImportCallbacksTest, aTransferErrorIsStoredAndStopsTheNextQuestion)
{
    const PCDeviceMediaPtr media = phoneMedia(QStringLiteral("/sdcard/DCIM/d.jpg"), 2);
    operation->imported(media, 1, 2, createDCError(51), userData());
    EXPECT_EQ(record->error().code(), 51);
    EXPECT_TRUE(operation->stopSyncing());
    EXPECT_FALSE(operation->importing(phoneMedia(QStringLiteral("/sdcard/DCIM/e.jpg"), 2), 2, 2, userData()));
    EXPECT_FALSE(operation->deleting(QStringLiteral("/sdcard/x"), QStringLiteral("album"), 1, 1, userData()));
    EXPECT_FALSE(operation->syncing2(media, nullptr, userData()));
}

TEST_F(ImportCallbacksTest, twoSpellingsOfOnePhoneFileInOneRunAreImportedOnce)
{
    // The rows of a run are written in batches; the second spelling must
    // still find the row the first one just got.
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QString& name : {QStringLiteral("DCIM/No\u00ebl.jpg"), QStringLiteral("DCIM/Noe\u0308l.jpg")})
        setFileTime(device->hostPathOf(phonePicture(name)), yesterday);

    ASSERT_TRUE(operation->importDeviceGallery(record));
    EXPECT_EQ(allRecords().size(), 1);
    EXPECT_EQ(localDeviceRows().size(), 1);
}

TEST_F(ImportCallbacksTest, aRunLongerThanABatchRecordsEachFileOnceInItsAlbum)
{
    constexpr int photos = 105;
    for (int i = 0; i < photos; ++i)
        phonePicture(QStringLiteral("DCIM/Batch/p%1.jpg").arg(i), QColor::fromHsv(i * 3, 200, 200), 4);

    ASSERT_TRUE(operation->importDeviceGallery(record));
    EXPECT_EQ(allRecords().size(), photos);
    const QStringList rows = localDeviceRows();
    EXPECT_EQ(rows.size(), photos);
    EXPECT_EQ(QSet<QString>(rows.cbegin(), rows.cend()).size(), photos);
    auto members = PCMediaDatabase::sharedPCMediaDatabase()->executeQuery(
        QStringLiteral("SELECT COUNT(DISTINCT photoID) AS n, COUNT(*) AS total, COUNT(DISTINCT albumID) AS albums "
                       "FROM photoAlbumIDs"));
    ASSERT_TRUE(members && members->next());
    EXPECT_EQ(members->intForColumn(QStringLiteral("n")), photos);
    EXPECT_EQ(members->intForColumn(QStringLiteral("total")), photos);
    EXPECT_EQ(members->intForColumn(QStringLiteral("albums")), 1);
}

TEST_F(ImportCallbacksTest, photosGetTheirThumbnailsOnceTheImportHasRecordedThem)
{
    // The import goes first: no thumbnail is written while files are still
    // fetched; once it ends, each imported photo has its thumbnail.
    constexpr int photos = 12;
    QString last;
    for (int i = 0; i < photos; ++i)
        last = phonePicture(QStringLiteral("DCIM/Thumbs/p%1.jpg").arg(i), QColor::fromHsv(i * 30, 200, 200), 16);
    const auto writtenThumbnails = [] { return int(thumbnailFiles().size()); };
    // Given a moment, a queue that did not wait would have written the
    // thumbnails of the photos fetched before the last one.
    int writtenDuringImport = -1;
    device->script().add({.operation = QStringLiteral("getFile"), .arguments = {QStringLiteral("*"), last},
                          .effect = [&](const QStringList&) {
                              const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                              do {
                                  writtenDuringImport = writtenThumbnails();
                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              } while (writtenDuringImport == 0 && std::chrono::steady_clock::now() < until);
                          }});

    ASSERT_TRUE(operation->importDeviceGallery(record));
    EXPECT_EQ(writtenDuringImport, 0);
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    const QList<PCMediaFilePtr> records = allRecords();
    ASSERT_EQ(records.size(), photos);
    for (const PCMediaFilePtr& imported : records) {
        const QString id = imported->mediaID().value_or(QString());
        EXPECT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1)))
            << qPrintable(imported->mediaPath().value_or(QString()));
    }
    EXPECT_EQ(writtenThumbnails(), photos);
}

TEST_F(ImportCallbacksTest, aRunAnswersFromTheRowsFoundAtItsStartAsTheDatabaseWould)
{
    // name on the phone, the row recorded before the run (none, a
    // localDevice row under the same or another case, or under the name with
    // a Kelvin sign for its "K", which NOCASE does not fold, a
    // deviceMediaOut row), imported by the run.
    enum class Row { none, same, otherCase, kelvin, listedOut };
    const struct
    {
        const char* name;
        Row row;
        bool imported;
    } cases[] = {
        {"DCIM/Known/a.jpg", Row::same, false},
        {"DCIM/Known/B.jpg", Row::otherCase, false},
        {"DCIM/Known/c.jpg", Row::listedOut, false},
        {"DCIM/Known/d.jpg", Row::none, true},
        {"DCIM/Known/K.jpg", Row::kelvin, true},
    };
    for (const auto& c : cases) {
        const QString photo = phonePicture(QString::fromLatin1(c.name));
        const PCDeviceMediaPtr media = phoneMedia(photo, 2);
        const double time = double(media->deviceMediaModifiedDate().toSecsSinceEpoch());
        const QString recorded = c.row == Row::same        ? photo
                                 : c.row == Row::otherCase ? photo.toLower()
                                                           : QString(photo).replace(u'K', QChar(0x212A));
        if (c.row == Row::same || c.row == Row::otherCase || c.row == Row::kelvin) {
            ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("id-%1").arg(c.name),
                                                        QStringLiteral("/elsewhere"), time, recorded, time, kPhoneName));
        }
        if (c.row == Row::listedOut) {
            ASSERT_TRUE(database->addMediaOut(photo, qint32(time), qint64(media->size())));
        }
    }

    ASSERT_TRUE(operation->importDeviceGallery(record));
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(galleryTarget(kMount + u'/' + QString::fromLatin1(c.name))), c.imported) << c.name;
    EXPECT_EQ(allRecords().size(), 2);
}

TEST_F(ImportCallbacksTest, aStopOrAFailedCopyEndsTheRunWithEachCopiedFileRecordedOnce)
{
    // The library work of the files copied before the end is finished by
    // the run's end: each copied file has one record and one row, the file
    // the run ended on has both only when its copy was whole.
    const struct
    {
        const char* folder;
        bool failCopy;
    } cases[] = {{"DCIM/Stopped", false}, {"DCIM/Failed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QStringList photos;
        for (int i = 0; i < 6; ++i)
            photos.append(phonePicture(QStringLiteral("%1/p%2.jpg").arg(QString::fromLatin1(c.folder)).arg(i),
                                       QColor::fromHsv(i * 40, 200, 200), 4));
        const QString last = photos.at(2);
        device->script().clearRows();
        if (c.failCopy)
            device->script().add({.operation = QStringLiteral("getFile"), .arguments = {QStringLiteral("*"), last},
                                  .error = createDCError(51)});
        else
            device->script().add({.operation = QStringLiteral("getFile"), .arguments = {QStringLiteral("*"), last},
                                  .effect = [this](const QStringList&) { operation->setStopSyncing(true); }});
        const int recordsBefore = int(allRecords().size());

        operation->importDeviceGallery(record);
        EXPECT_TRUE(operation->stopSyncing());
        int copied = 0;
        for (const QString& photo : photos) {
            const QString target = galleryTarget(photo);
            const bool landed = QFileInfo(target).isFile();
            if (photo == last) {
                EXPECT_EQ(landed, !c.failCopy);
            }
            copied += landed ? 1 : 0;
            auto rows = database->executeQuery(
                QStringLiteral("SELECT count(*) FROM localDevice WHERE deviceFilePath = ?"), {photo});
            ASSERT_TRUE(rows && rows->next());
            EXPECT_EQ(rows->intForColumnIndex(0), landed ? 1 : 0) << qPrintable(photo);
            EXPECT_EQ(recordAt(target) != nullptr, landed) << qPrintable(photo);
        }
        EXPECT_GE(copied, c.failCopy ? 0 : 1);
        EXPECT_LT(copied, int(photos.size()));
        EXPECT_EQ(int(allRecords().size()), recordsBefore + copied);
        const QDir landing(QFileInfo(galleryTarget(last)).path());
        EXPECT_TRUE(landing.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden).isEmpty());
        if (c.failCopy) {
            EXPECT_EQ(record->error().code(), 51);
        }
        operation->setStopSyncing(false);
    }
}

} // namespace
