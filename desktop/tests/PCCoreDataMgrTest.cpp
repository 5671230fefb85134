#include "OBLError.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaCollection.h"
#include "PCMime.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <algorithm>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString kMusic = QStringLiteral("object.item.audioItem.musicTrack");
const QString kPhoto = QStringLiteral("object.item.imageItem.photo");
const QString kVideo = QStringLiteral("object.item.videoItem.movie");

using P = VLPredicate;

// A metadata reader of our own: the real one reads tags and images; the
// store only needs a record back, or none. A song whose file holds "reject"
// is refused, as a song of zero length is.
PCMediaFilePtr readByName(const PCMediaFilePtr& file)
{
    QFile data(*file->mediaPath());
    if (!data.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray content = data.readAll();
    if (content.contains("reject"))
        return nullptr;
    const QFileInfo info(*file->mediaPath());
    const PCMimeEntry* mime = PCMime::getMimeType(info.suffix());
    file->setMediaName(content.isEmpty() ? info.completeBaseName() : QString::fromUtf8(content));
    file->setMediaClass(mime->mediaClass);
    file->setMediaProtocol(mime->protocolInfo);
    file->setMediaSize(info.size());
    file->setMediaDuration(mime->mediaClass == kMusic ? 3000.0 : 0.0);
    file->setMediaDate(info.lastModified());
    file->setMediaPlayFrequency(0);
    file->setMediaLongitude(QStringLiteral("255.000000"));
    return file;
}

class desktopPCCoreDataMgr : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_previousReader = PCCoreDataMgr::setMetadataReader({readByName, {}});
        m_folder = homePath() + QStringLiteral("/Library Music");
        QDir().mkpath(m_folder);
    }
    void TearDown() override
    {
        PCCoreDataMgr::setMetadataReader(m_previousReader);
        PCCoreDataMgr::setBusyTimeout(10'000);
        OBLHomeTest::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& content = {})
    {
        const QString path = m_folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static std::shared_ptr<PCCoreDataMgr> store() { return PCCoreDataMgr::sharedPCCoreDataMgr(); }

    static PCMediaFields record(const QString& id, const QString& mediaClass, const QString& root = QStringLiteral("root"))
    {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaRootID = root;
        fields.mediaParentID = root;
        fields.mediaClass = mediaClass;
        fields.mediaPath = QStringLiteral("/media/%1").arg(id);
        fields.mediaName = id;
        fields.mediaType = int(PCCoreDataMgr::mediaClassTable().indexOf(mediaClass));
        return fields;
    }

    static QStringList ids(const QList<PCMediaFilePtr>& files)
    {
        QStringList list;
        for (const PCMediaFilePtr& file : files)
            list.append(file->mediaID().value_or(QStringLiteral("(nil)")));
        return list;
    }

    // Runs the work on a thread of its own and waits for it to end, serving
    // the work's hops to the main thread meanwhile.
    template<class Work>
    static void onThread(Work&& work)
    {
        std::atomic<bool> done = false;
        std::thread thread([&] {
            work();
            done = true;
        });
        while (!done) {
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread.join();
    }

    QString m_folder;
    PCCoreDataMgr::MetadataReader m_previousReader;
};

TEST_F(desktopPCCoreDataMgr, theSevenFetchFormsCountAndSoftDeletion)
{
    const auto mgr = store();
    ASSERT_TRUE(mgr->isStoreOpen()) << mgr->storeError().toStdString();
    for (const QString& id : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b")})
        ASSERT_TRUE(mgr->insertNewObject(record(id, kMusic)));
    mgr->softDeleteMediaFile(mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "d")).value(0));
    mgr->softDeleteMediaFile(mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "d")).value(0));

    const P all;
    const QList<VLSortDescriptor> byID{{QStringLiteral("mediaID"), true}};
    const QList<VLSortDescriptor> byIDDown{{QStringLiteral("mediaID"), false}};
    struct Case
    {
        const char* form;
        QList<PCMediaFilePtr> result;
        QStringList expected;
    };
    const Case cases[] = {
        {"fetchMediaFiles:predicate:", mgr->fetchMediaFiles(nullptr, all), {"c", "a", "b"}},
        {"fetchAllMediaFiles:predicate:", mgr->fetchAllMediaFiles(nullptr, all), {"c", "a", "d", "b"}},
        {"fetchMediaFiles:predicate:sortDesc:", mgr->fetchMediaFiles(nullptr, all, byID), {"a", "b", "c"}},
        {"…:fetchLimit:", mgr->fetchMediaFiles(nullptr, all, byIDDown, 2), {"c", "b"}},
        {"fetchAll…:fetchLimit:", mgr->fetchAllMediaFiles(nullptr, all, byIDDown, 2), {"d", "c"}},
        {"…:fetchOffset:", mgr->fetchMediaFiles(nullptr, all, byID, 2, 1), {"b", "c"}},
        {"fetchAll…:fetchOffset:", mgr->fetchAllMediaFiles(nullptr, all, byID, 0, 3), {"d"}},
        {"nothing matches", mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "zz")), {}},
        {"a key that is no field", mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID; --", "a")), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.result), c.expected) << c.form;

    // Soft deleted twice: one mark; counted unless the predicate hides it.
    EXPECT_EQ(mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "d")).value(0)->mediaRootID(),
              QStringLiteral("root<flag=1>"));
    EXPECT_EQ(mgr->countForPredicate(P::equal("mediaID", "d")), 1);
    EXPECT_EQ(mgr->countForPredicate(PCCoreDataMgr::getMediaFileCoumpoundPredicate(all)), 3);

    // Restored: root ID back and written into the record.
    const PCMediaFilePtr deleted = mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "d")).value(0);
    ASSERT_TRUE(PCCoreDataMgr::isMediaFileSoftDeleted(deleted));
    PCCoreDataMgr::resetMediaRootID(deleted);
    EXPECT_EQ(deleted->mediaRootID(), QStringLiteral("root"));
    EXPECT_EQ(ids(mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "d"))), QStringList{"d"});

    // A soft-deleted record of a path is deleted for good before a fresh import.
    mgr->softDeleteMediaFile(deleted);
    EXPECT_FALSE(mgr->deleteSoftDeletedFile(nullptr, QStringLiteral("/media/a")));
    EXPECT_TRUE(mgr->deleteSoftDeletedFile(nullptr, QStringLiteral("/MEDIA/D")));
    EXPECT_EQ(mgr->countForPredicate(all), 3);
    EXPECT_TRUE(mgr->deleteMediaFile(nullptr, mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "a")).value(0), false));
    EXPECT_EQ(mgr->countForPredicate(all), 2);
}

TEST_F(desktopPCCoreDataMgr, recordGroupsCountTheirRecordsAndTakeTheFirstAndFirstMarkedOnes)
{
    const auto mgr = store();
    ASSERT_TRUE(mgr->isStoreOpen()) << mgr->storeError().toStdString();
    struct Song
    {
        const char* id;
        std::optional<QString> album;
        bool covered;
        const char* genre;
        const char* root;
    };
    // In row-key order. The album "a" and "A" differ by case; an absent
    // album and the empty one are one group; a soft-deleted song and a
    // video are not counted.
    const Song songs[] = {
        {"a1", QStringLiteral("a"), false, "first of a", "root"},
        {"A1", QStringLiteral("A"), true, "first of A", "root"},
        {"a2", QStringLiteral("a"), true, "second of a", "root"},
        {"a3", QStringLiteral("a"), true, "third of a", "root"},
        {"none1", std::nullopt, false, "first without", "root"},
        {"empty1", QString(""), true, "second without", "root"},
        {"gone", QStringLiteral("gone"), true, "deleted", "root<flag=1>"},
    };
    for (const Song& song : songs) {
        PCMediaFields fields = record(QString::fromLatin1(song.id), kMusic, QString::fromLatin1(song.root));
        fields.mediaAlbum = song.album;
        fields.mediaGenre = QString::fromLatin1(song.genre);
        fields.mediaThumbnail = song.covered ? 1 : 0;
        ASSERT_TRUE(mgr->insertNewObject(fields));
    }
    PCMediaFields video = record(QStringLiteral("v1"), kVideo);
    video.mediaAlbum = QStringLiteral("a");
    ASSERT_TRUE(mgr->insertNewObject(video));

    QList<PCCoreDataMgr::RecordGroup> groups =
        mgr->fetchRecordGroups(P::equal(QStringLiteral("mediaClass"), kMusic), QStringLiteral("mediaAlbum"),
                               {QStringLiteral("mediaAlbum"), QStringLiteral("mediaGenre")},
                               P::equal(QStringLiteral("mediaThumbnail"), 1));
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a.first.mediaGenre.value_or(QString()) < b.first.mediaGenre.value_or(QString());
    });
    struct Expected
    {
        qint64 count;
        std::optional<QString> album;
        const char* firstGenre;
        std::optional<QString> firstMarkedID;
    };
    const Expected expected[] = {
        {1, QStringLiteral("A"), "first of A", QStringLiteral("A1")},
        {3, QStringLiteral("a"), "first of a", QStringLiteral("a2")},
        {2, std::nullopt, "first without", QStringLiteral("empty1")},
    };
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PCCoreDataMgr::RecordGroup& group = groups.at(qsizetype(i));
        EXPECT_EQ(group.count, expected[i].count) << expected[i].firstGenre;
        EXPECT_EQ(group.first.mediaAlbum, expected[i].album) << expected[i].firstGenre;
        EXPECT_EQ(group.first.mediaGenre, QString::fromLatin1(expected[i].firstGenre));
        EXPECT_EQ(group.firstMarkedID, expected[i].firstMarkedID) << expected[i].firstGenre;
        // Only the fields asked for are read.
        EXPECT_FALSE(group.first.mediaName.has_value()) << expected[i].firstGenre;
    }
    // Nothing marked: no first marked record; a key that is no field: nothing.
    const auto unmarked = mgr->fetchRecordGroups(P::equal(QStringLiteral("mediaID"), QStringLiteral("a1")),
                                                 QStringLiteral("mediaAlbum"), {QStringLiteral("mediaAlbum")},
                                                 P::equal(QStringLiteral("mediaThumbnail"), 1));
    ASSERT_EQ(unmarked.size(), 1);
    EXPECT_EQ(unmarked.first().count, 1);
    EXPECT_FALSE(unmarked.first().firstMarkedID.has_value());
    EXPECT_TRUE(mgr->fetchRecordGroups(P(), QStringLiteral("mediaAlbum; --"), {}, P()).isEmpty());
}

TEST_F(desktopPCCoreDataMgr, theLookUpByPathFindsWhatThePathPredicateFinds)
{
    const auto mgr = store();
    for (const char* id : {"a", "B", "d", "caf\u00e9"})
        ASSERT_TRUE(mgr->insertNewObject(record(QString::fromUtf8(id), kMusic)));
    PCMediaFields twin = record(QStringLiteral("a-twin"), kMusic);
    twin.mediaPath = QStringLiteral("/MEDIA/A");
    ASSERT_TRUE(mgr->insertNewObject(twin));
    mgr->softDeleteMediaFile(mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "d")).value(0));
    for (const QString& path : {QStringLiteral("/media/a"), QStringLiteral("/Media/b"), QStringLiteral("/media/d"),
                                QStringLiteral("/media/cafe\u0301"), QStringLiteral("/media/none"), QString()}) {
        const QStringList expected = ids(mgr->fetchAllMediaFiles(nullptr, P::equal("mediaPath", path)));
        EXPECT_EQ(ids(mgr->fetchAllMediaFilesWithPath(path)), expected) << qPrintable(path);
    }
    EXPECT_EQ(ids(mgr->fetchAllMediaFilesWithPath(QStringLiteral("/media/A"))), (QStringList{"a", "a-twin"}));
    EXPECT_EQ(ids(mgr->fetchAllMediaFilesWithPath(QStringLiteral("/media/D"))), QStringList{"d"});
}

TEST_F(desktopPCCoreDataMgr, recordsWithoutARootIDAreNotSoftDeletedAndTwinIDsTakeTheFirst)
{
    const auto mgr = store();
    PCMediaFields noRoot = record(QStringLiteral("n"), kPhoto);
    noRoot.mediaRootID.reset();
    ASSERT_TRUE(mgr->insertNewObject(noRoot));
    EXPECT_EQ(ids(mgr->fetchMediaFiles(nullptr, P())), QStringList{"n"});

    PCMediaFields first = record(QStringLiteral("twin"), kMusic);
    first.mediaName = QStringLiteral("first");
    PCMediaFields second = first;
    second.mediaName = QStringLiteral("second");
    ASSERT_TRUE(mgr->insertNewObject(first));
    ASSERT_TRUE(mgr->insertNewObject(second));
    auto update = PCMediaFile::initByFields(second);
    update->setMediaName(QStringLiteral("updated"));
    ASSERT_TRUE(mgr->updateMediaFile(update));
    const QStringList names = [&] {
        QStringList list;
        for (const auto& f : mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "twin")))
            list.append(*f->mediaName());
        return list;
    }();
    EXPECT_EQ(names, (QStringList{"updated", "second"}));
}

TEST_F(desktopPCCoreDataMgr, addReReadAndUpdateKeepWhatTheyMust)
{
    const auto mgr = store();
    const QString path = writeFile(QStringLiteral("Caf\u00e9 Song.MP3"));
    const PCMediaFilePtr added = mgr->addMediaFile(nullptr, path, QStringLiteral("id-1"), QStringLiteral("parent"),
                                                   QStringLiteral("root"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->mediaType(), 1);
    EXPECT_EQ(added->mediaParentID(), QStringLiteral("parent"));
    // The real path is kept; lookups compare its key.
    EXPECT_EQ(added->mediaPath(), path);
    const QString otherSpelling = (m_folder + QStringLiteral("/CAFE\u0301 song.mp3"));
    EXPECT_TRUE(mgr->isAllMediaFileExisted(nullptr, otherSpelling));
    EXPECT_TRUE(mgr->isMediaFileExisted(nullptr, otherSpelling));
    EXPECT_FALSE(mgr->isAllMediaFileExisted(nullptr, m_folder + QStringLiteral("/other.mp3")));

    // Unknown extension, a missing file, a folder and a refused song add
    // nothing; a link to a song is the song.
    EXPECT_FALSE(mgr->addMediaFile(nullptr, writeFile(QStringLiteral("notes.xyz")), "id-2", "p", "r"));
    EXPECT_FALSE(mgr->addMediaFile(nullptr, m_folder + QStringLiteral("/missing.mp3"), "id-3", "p", "r"));
    ASSERT_TRUE(QDir(m_folder).mkdir(QStringLiteral("folder.mp3")));
    EXPECT_FALSE(mgr->addMediaFile(nullptr, m_folder + QStringLiteral("/folder.mp3"), "id-5", "p", "r"));
    const QString linked = m_folder + QStringLiteral("/linked.mp3");
    ASSERT_TRUE(QFile::link(path, linked));
    ASSERT_TRUE(mgr->addMediaFile(nullptr, linked, "id-6", "p", "r"));
    mgr->internalDeleteMediaFile(mgr->contextForCurrentThread(),
                                 mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "id-6")).value(0));
    EXPECT_EQ(mgr->countForPredicate(P()), 1);

    // A refused song drops the music cache: the next lookup fetches afresh.
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    ASSERT_TRUE(collection->getMediaFromCollection(QStringLiteral("id-1"), 0));
    ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("late"), kMusic)));
    EXPECT_FALSE(collection->getMediaFromCollection(QStringLiteral("late"), 0));
    EXPECT_FALSE(mgr->addMediaFile(nullptr, writeFile(QStringLiteral("bad.mp3"), "reject"), "id-4", "p", "r"));
    EXPECT_TRUE(collection->getMediaFromCollection(QStringLiteral("late"), 0));

    // Re-read: ID, parent, root, protocol, type and play count survive; the rest is read anew.
    mgr->updateMediaPlayFrequency(QStringLiteral("id-1"));
    mgr->updateMediaPlayFrequency(QStringLiteral("id-1"));
    mgr->updateMediaFileWithMediaID(QStringLiteral("id-1"), {{QStringLiteral("mediaProtocol"), QStringLiteral("kept")},
                                                             {QStringLiteral("mediaGenre"), QStringLiteral("gone")}});
    writeFile(QStringLiteral("Caf\u00e9 Song.MP3"), "New Title");
    const PCMediaFilePtr reread = mgr->updateMediaFile(nullptr, path);
    ASSERT_TRUE(reread);
    const PCMediaFilePtr stored = mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "id-1")).value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mediaName(), QStringLiteral("New Title"));
    EXPECT_EQ(stored->mediaParentID(), QStringLiteral("parent"));
    EXPECT_EQ(stored->mediaRootID(), QStringLiteral("root"));
    EXPECT_EQ(stored->mediaProtocol(), QStringLiteral("kept"));
    EXPECT_EQ(stored->mediaType(), 1);
    EXPECT_EQ(stored->mediaPlayFrequency(), 2);
    EXPECT_FALSE(stored->mediaGenre().has_value());
    EXPECT_FALSE(mgr->updateMediaFile(nullptr, m_folder + QStringLiteral("/unknown.mp3")));

    // By dictionary: only the named field changes; not on a soft-deleted record.
    mgr->updateMediaFileWithMediaID(QStringLiteral("id-1"), {{QStringLiteral("mediaName"), QStringLiteral("Renamed")},
                                                             {QStringLiteral("noSuchField"), 1}});
    const PCMediaFilePtr renamed = mgr->fetchMediaFiles(nullptr, P::equal("mediaID", "id-1")).value(0);
    EXPECT_EQ(renamed->mediaName(), QStringLiteral("Renamed"));
    EXPECT_EQ(renamed->mediaSize(), stored->mediaSize());
    mgr->softDeleteMediaFile(renamed);
    mgr->updateMediaFileWithMediaID(QStringLiteral("id-1"), {{QStringLiteral("mediaName"), QStringLiteral("Again")}});
    mgr->updateMediaPlayFrequency(QStringLiteral("id-1"));
    const PCMediaFilePtr hidden = mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "id-1")).value(0);
    EXPECT_EQ(hidden->mediaName(), QStringLiteral("Renamed"));
    EXPECT_EQ(hidden->mediaPlayFrequency(), 2);
}

TEST_F(desktopPCCoreDataMgr, insertedAndRewrittenRecordsHoldTheBytesOfBoundValueLists)
{
    const auto mgr = store();
    // Every field set, with texts SQLite must convert and dates around a
    // change of summer time; then a record of absent and empty fields.
    const QByteArray previousTZ = qgetenv("TZ");
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> restoreTZ(&previousTZ, [](const QByteArray* tz) {
        qputenv("TZ", *tz);
    });
    qputenv("TZ", "Europe/Berlin");
    PCMediaFields full;
    PCMediaFields::forEach(full, [](const char* name, auto& field) {
        using Type = typename std::decay_t<decltype(field)>::value_type;
        if constexpr (std::is_same_v<Type, QString>)
            field = QString::fromUtf8(name) + QStringLiteral(" Bj\u00f6rk a\u0308 \U0001F3B5");
        else if constexpr (std::is_same_v<Type, QDateTime>)
            field = QDateTime::fromMSecsSinceEpoch(1'711'846'799'999); // 1 ms before 03:00 CEST
        else
            field = Type(-123456789.25);
    });
    full.mediaID = QStringLiteral("full");
    full.mediaPath = QStringLiteral("/M\u00fcsic/CAF\u00c9.MP3");
    full.mediaImportDate = QDateTime::fromMSecsSinceEpoch(1'711'846'800'000);
    PCMediaFields sparse;
    sparse.mediaID = QStringLiteral("sparse");
    sparse.mediaName = QString();
    sparse.mediaAlbum = QStringLiteral("") + QChar(0xD83D);

    const PCContextPtr context = mgr->contextForCurrentThread();
    const QString insertText = QStringLiteral("INSERT INTO MediaFile (%1, mediaPathKey) VALUES (%2?)")
                                   .arg(PCDBFile::columnNames().join(u", "), QStringLiteral("?, ").repeated(28));
    for (const PCMediaFields& fields : {full, sparse}) {
        ASSERT_TRUE(mgr->insertNewObject(fields));
        ASSERT_TRUE(context->database()->executeUpdate(insertText, PCDBFile::boundValues(fields)));
    }
    const QString quoted = QStringLiteral("quote(") + PCDBFile::columnNames().join(QStringLiteral("), quote("))
        + QStringLiteral("), quote(mediaPathKey)");
    const auto expectPairsEqual = [&] {
        auto rows = context->database()->executeQuery(QStringLiteral("SELECT %1 FROM MediaFile ORDER BY id").arg(quoted));
        ASSERT_TRUE(rows);
        for (int pair = 0; pair < 2; ++pair) {
            ASSERT_TRUE(rows->next());
            QStringList first;
            for (int column = 0; column < 29; ++column)
                first.append(rows->stringForColumnIndex(column));
            ASSERT_TRUE(rows->next());
            for (int column = 0; column < 29; ++column)
                EXPECT_EQ(rows->stringForColumnIndex(column), first[column]) << "pair " << pair << " column " << column;
        }
    };
    expectPairsEqual();

    // Read back: the same fields, the dates the same local dates.
    const QList<PCMediaFilePtr> stored = mgr->fetchAllMediaFiles(nullptr, P::equal("mediaID", "full"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0]->fields(), full);
    for (const std::optional<QDateTime>& date : {stored[0]->mediaDate(), stored[0]->mediaImportDate()}) {
        ASSERT_TRUE(date);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(date->toMSecsSinceEpoch());
        const QString wallClock = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
        EXPECT_EQ(date->toString(wallClock), local.toString(wallClock));
    }
    EXPECT_EQ(stored[0]->mediaDate()->offsetFromUtc(), 3600);
    EXPECT_EQ(stored[0]->mediaImportDate()->offsetFromUtc(), 7200);

    // Whole records rewritten: the first of each pair by its record, the
    // second by a value list, crosswise.
    const QString updateText = QStringLiteral("UPDATE MediaFile SET %1 = ?, mediaPathKey = ? WHERE id = ?")
                                   .arg(PCDBFile::columnNames().join(QStringLiteral(" = ?, ")));
    const PCDBFilePtr firstFull = mgr->existingObjectWithID(1, context);
    ASSERT_TRUE(firstFull);
    firstFull->setFields(sparse);
    QVariantList values = PCDBFile::boundValues(sparse);
    values.append(2);
    ASSERT_TRUE(context->database()->executeUpdate(updateText, values));
    const PCDBFilePtr firstSparse = mgr->existingObjectWithID(3, context);
    ASSERT_TRUE(firstSparse);
    firstSparse->setFields(full);
    values = PCDBFile::boundValues(full);
    values.append(4);
    ASSERT_TRUE(context->database()->executeUpdate(updateText, values));
    expectPairsEqual();
    EXPECT_TRUE(mgr->isAllMediaFileExisted(nullptr, QStringLiteral("/m\u00fcsic/cafe\u0301.mp3")));
}

TEST_F(desktopPCCoreDataMgr, insertingByHandlerWritesUnlessCancelled)
{
    const auto mgr = store();
    mgr->insertMediaFile(nullptr, [](const PCDBFilePtr& record, bool&) {
        record->setMediaID(QStringLiteral("filled"));
        record->setMediaPath(QStringLiteral("/x/Filled.JPG"));
    });
    mgr->insertMediaFile(nullptr, [](const PCDBFilePtr& record, bool& cancel) {
        record->setMediaID(QStringLiteral("cancelled"));
        cancel = true;
    });
    EXPECT_EQ(ids(mgr->fetchAllMediaFiles(nullptr, P())), QStringList{"filled"});
    EXPECT_TRUE(mgr->isAllMediaFileExisted(nullptr, QStringLiteral("/X/filled.jpg")));
    const PCMediaFilePtr empty = mgr->insertMediaFile(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(mgr->countForPredicate(P()), 2);
}

TEST_F(desktopPCCoreDataMgr, backgroundChangesShowOnlyOnceSavedAndDieWithTheirThread)
{
    const auto mgr = store();
    std::atomic<qint64> seenByWriter = -1;
    std::atomic<bool> secondSave = false;
    onThread([&] {
        ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("bg"), kPhoto)));
        seenByWriter = mgr->countForPredicate(P());
        // The main thread does not see it yet.
        qint64 mainCount = -1;
        OBLMainThread::sync([&] { mainCount = mgr->countForPredicate(P()); });
        EXPECT_EQ(mainCount, 0);
        OBLError error;
        EXPECT_TRUE(mgr->save(nullptr, &error));
        secondSave = mgr->save(nullptr, &error);
    });
    EXPECT_EQ(seenByWriter, 1);
    EXPECT_TRUE(secondSave);
    EXPECT_EQ(mgr->countForPredicate(P()), 1);

    // A thread that ends without saving leaves nothing, and no later thread
    // inherits its work.
    onThread([&] { ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("lost"), kPhoto))); });
    onThread([&] {
        EXPECT_EQ(mgr->countForPredicate(P()), 1);
        OBLError error;
        EXPECT_TRUE(mgr->save(nullptr, &error));
    });
    EXPECT_EQ(ids(mgr->fetchAllMediaFiles(nullptr, P())), QStringList{"bg"});

    // The main context's save keeps it; did-saves of other contexts go to the main thread.
    const PCContextPtr mainContext = mgr->mainThreadManagedObjectContext();
    ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("main"), kVideo)));
    OBLError error;
    EXPECT_TRUE(mgr->save(mainContext, &error));
    EXPECT_EQ(mgr->contextForCurrentThread(), mainContext);
    EXPECT_FALSE(mgr->mergeCoreData(OBLNotification::make(PCCoreDataMgr::didSaveNotification, mainContext)));
    EXPECT_FALSE(mgr->mergeCoreData(OBLNotification(PCCoreDataMgr::didSaveNotification)));
    PCCoreDataMgr other(homePath() + QStringLiteral("/other.db3"));
    EXPECT_FALSE(mgr->mergeCoreData(OBLNotification::make(PCCoreDataMgr::didSaveNotification, other.createManagedObjectContext())));
    EXPECT_TRUE(mgr->mergeCoreData(OBLNotification::make(PCCoreDataMgr::didSaveNotification, mgr->createManagedObjectContext())));

    // Closed: unsaved work of live contexts is saved, then nothing is found.
    ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("at quit"), kVideo)));
    mgr->close();
    EXPECT_EQ(mgr->contextForCurrentThread(), nullptr);
    EXPECT_TRUE(mgr->fetchAllMediaFiles(nullptr, P()).isEmpty());
    EXPECT_EQ(mgr->countForPredicate(P()), 0);
    PCCoreDataMgr reopened(mgr->storePath());
    EXPECT_EQ(reopened.countForPredicate(P()), 3);
}

TEST_F(desktopPCCoreDataMgr, aWriterWaitingPastTheBusyTimeoutFailsInsteadOfHanging)
{
    PCCoreDataMgr::setBusyTimeout(100);
    const auto mgr = store();
    ASSERT_TRUE(mgr->insertNewObject(record(QStringLiteral("held"), kMusic))); // main holds the write lock
    std::atomic<bool> inserted = true;
    OBLError error;
    onThread([&] {
        inserted = mgr->insertNewObject(record(QStringLiteral("waiting"), kMusic)) != nullptr;
    });
    EXPECT_FALSE(inserted);
    EXPECT_TRUE(mgr->save(nullptr, &error));
    onThread([&] {
        inserted = mgr->insertNewObject(record(QStringLiteral("later"), kMusic)) != nullptr;
        OBLError saveError;
        mgr->save(nullptr, &saveError);
    });
    EXPECT_TRUE(inserted);
}

TEST_F(desktopPCCoreDataMgr, damagedOrForeignStoresAreMovedAsideAndANewOneIsMade)
{
    const QString file = PCCoreDataMgr::storageFile();
    EXPECT_TRUE(QFileInfo(file).absolutePath().startsWith(homePath()));
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"not a database", [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, '\x5a'));
         }},
        {"another model", [&] {
             VLDatabase db;
             ASSERT_TRUE(db.open(file));
             ASSERT_TRUE(db.executeStatements(QStringLiteral("CREATE TABLE MediaFile (mediaID TEXT);")));
         }},
    };
    for (const Case& c : cases) {
        c.make();
        {
            PCCoreDataMgr mgr(file);
            EXPECT_TRUE(mgr.isStoreOpen()) << c.what;
            EXPECT_TRUE(mgr.insertNewObject(record(QStringLiteral("new"), kMusic))) << c.what;
        }
        const QStringList aside = QDir(QFileInfo(file).absolutePath())
                                      .entryList({QStringLiteral("PCMediaThumbnail.db3.broken-*")}, QDir::Files);
        EXPECT_FALSE(aside.isEmpty()) << c.what;
        for (const QString& name : aside)
            QFile::remove(QFileInfo(file).absolutePath() + u'/' + name);
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
    }

    // Where no store can be made, the error names the file.
    const QString blocked = homePath() + QStringLiteral("/plain-file");
    QFile(blocked).open(QIODevice::WriteOnly);
    PCCoreDataMgr failed(blocked + QStringLiteral("/PCMediaThumbnail.db3"));
    EXPECT_FALSE(failed.isStoreOpen());
    EXPECT_TRUE(failed.storeError().contains(blocked + QStringLiteral("/PCMediaThumbnail.db3")));
    EXPECT_EQ(failed.contextForCurrentThread(), nullptr);
    EXPECT_TRUE(failed.fetchAllMediaFiles(nullptr, P()).isEmpty());
}

// The child of killedWriterChangesNothing: inserts, says so, and waits to be killed.
TEST_F(desktopPCCoreDataMgr, childWriterHelper)
{
    const QByteArray target = qgetenv("ORBILO_STORE_CHILD");
    if (target.isEmpty())
        GTEST_SKIP() << "run by killedWriterChangesNothing";
    PCCoreDataMgr mgr(QString::fromUtf8(target));
    // Asked to, it first saves a record of its own (in a store it made).
    if (!qgetenv("ORBILO_STORE_CHILD_SAVES").isEmpty()) {
        ASSERT_TRUE(mgr.insertNewObject(record(QStringLiteral("child saved"), kMusic)));
        OBLError error;
        ASSERT_TRUE(mgr.save(nullptr, &error));
    }
    ASSERT_TRUE(mgr.insertNewObject(record(QStringLiteral("unsaved"), kMusic)));
    std::fputs("inserted\n", stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

// Runs the child writer on the store file until it has inserted its
// unsaved record (saving one of its own first when childSaves), then kills
// it with SIGKILL. The child dies unclean, so its own temporary home goes
// inside the test's.
void killChildWriterOnceInserted(const QString& file, const QString& home, bool childSaves)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORBILO_STORE_CHILD"), file);
    if (childSaves)
        environment.insert(QStringLiteral("ORBILO_STORE_CHILD_SAVES"), QStringLiteral("1"));
    const QString childTemp = home + QStringLiteral("/child-tmp");
    ASSERT_TRUE(QDir().mkpath(childTemp));
    environment.insert(QStringLiteral("TMPDIR"), childTemp);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=desktopPCCoreDataMgr.childWriterHelper")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("inserted\n") && child.waitForReadyRead(30'000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("inserted\n")) << output.toStdString();
    child.kill();
    child.waitForFinished();
}

TEST_F(desktopPCCoreDataMgr, killedWriterChangesNothing)
{
    const QString file = homePath() + QStringLiteral("/child.db3");
    {
        PCCoreDataMgr mgr(file);
        ASSERT_TRUE(mgr.insertNewObject(record(QStringLiteral("saved"), kMusic)));
        OBLError error;
        ASSERT_TRUE(mgr.save(nullptr, &error));
    }
    killChildWriterOnceInserted(file, homePath(), false);
    if (HasFatalFailure())
        return;

    PCCoreDataMgr mgr(file);
    ASSERT_TRUE(mgr.isStoreOpen());
    EXPECT_EQ(ids(mgr.fetchAllMediaFiles(nullptr, P())), QStringList{"saved"});
    EXPECT_TRUE(QDir(homePath()).entryList({QStringLiteral("child.db3.broken-*")}).isEmpty());
}

// A store the child makes afresh, saves in and dies in opens with what was
// saved: the making of the layout waits for no sync, and needs none.
TEST_F(desktopPCCoreDataMgr, aStoreMadeByAKilledWriterOpensWithWhatItSaved)
{
    const QString file = homePath() + QStringLiteral("/fresh/child.db3");
    killChildWriterOnceInserted(file, homePath(), true);
    if (HasFatalFailure())
        return;

    PCCoreDataMgr mgr(file);
    ASSERT_TRUE(mgr.isStoreOpen()) << mgr.storeError().toStdString();
    EXPECT_EQ(ids(mgr.fetchAllMediaFiles(nullptr, P())), QStringList{"child saved"});
    EXPECT_TRUE(QDir(homePath() + QStringLiteral("/fresh")).entryList({QStringLiteral("child.db3.broken-*")}).isEmpty());
}

TEST_F(desktopPCCoreDataMgr, manyInsertsHelper)
{
    const QByteArray target = qgetenv("ORBILO_STORE_INSERTS");
    if (target.isEmpty())
        GTEST_SKIP() << "run by aLongTransactionMakesNoTemporaryFiles";
    PCCoreDataMgr mgr(QString::fromUtf8(target));
    // One transaction, so the later inserts change pages the earlier ones
    // wrote and split them: each such change is kept for the statement's
    // own rollback.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE(mgr.insertNewObject(record(QStringLiteral("%1-%2").arg(i % 7).arg(i), i % 2 ? kMusic : kPhoto,
                                               QStringLiteral("root-%1").arg(i % 5))));
    OBLError error;
    ASSERT_TRUE(mgr.save(nullptr, &error));
    std::fputs("inserted\n", stdout);
}

// Files SQLite makes for itself are created and at once unlinked: only the
// folder's creation events show them. A writer of a long transaction made
// one for the statements' rollback pages every few inserts, and deleting
// each waited for the disk.
TEST_F(desktopPCCoreDataMgr, aLongTransactionMakesNoTemporaryFiles)
{
    const QString file = homePath() + QStringLiteral("/inserts.db3");
    const QString temporary = homePath() + QStringLiteral("/sqlite-tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, QFile::encodeName(temporary).constData(), IN_CREATE), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORBILO_STORE_INSERTS"), file);
    environment.insert(QStringLiteral("SQLITE_TMPDIR"), temporary);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=desktopPCCoreDataMgr.manyInsertsHelper")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("inserted\n")) << output.toStdString();

    QStringList created;
    alignas(inotify_event) char events[4096];
    for (ssize_t length; (length = read(watcher, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            created.append(event->len ? QString::fromLocal8Bit(event->name) : QString());
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watcher);
    EXPECT_EQ(created.join(u' ').toStdString(), "");
    PCCoreDataMgr mgr(file);
    EXPECT_EQ(mgr.fetchAllMediaFiles(nullptr, P()).size(), 600);
}

TEST_F(desktopPCCoreDataMgr, fourWritersAndAMainThreadReader)
{
    const auto mgr = store();
    constexpr int kWriters = 4;
    constexpr int kBatches = 10;
    constexpr int kPerBatch = 5;
    std::atomic<int> failures = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int b = 0; b < kBatches; ++b) {
                for (int i = 0; i < kPerBatch; ++i) {
                    if (!mgr->insertNewObject(record(QStringLiteral("w%1-%2-%3").arg(w).arg(b).arg(i), kPhoto)))
                        ++failures;
                }
                OBLError error;
                if (!mgr->save(nullptr, &error))
                    ++failures;
                mgr->fetchMediaFiles(nullptr, P::equal("mediaClass", kPhoto), {}, 3);
            }
        });
    }
    qint64 last = 0;
    bool monotonic = true;
    for (int round = 0; round < 200; ++round) {
        const qint64 count = mgr->countForPredicate(P());
        monotonic = monotonic && count >= last && count % kPerBatch == 0; // whole batches only
        last = count;
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
        PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(QStringLiteral("w0-0-0"), 1);
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mgr->countForPredicate(P()), kWriters * kBatches * kPerBatch);
}

} // namespace

// A scan holds every record of the library at once: the texts records have
// in common are held once, not once per record.
TEST_F(desktopPCCoreDataMgr, recordsFetchedTogetherShareTheirCommonTexts)
{
    const auto mgr = store();
    for (const char* name : {"one.mp3", "two.mp3", "three.mp3"})
        ASSERT_TRUE(mgr->addMediaFile(nullptr, writeFile(QLatin1String(name)), QString::fromLatin1(name),
                                      QStringLiteral("parent"), QStringLiteral("root")));
    ASSERT_TRUE(mgr->save(nullptr, nullptr));
    const QList<PCMediaFilePtr> records = mgr->fetchAllMediaFiles(nullptr, P());
    ASSERT_EQ(records.size(), 3);
    for (const PCMediaFilePtr& record : records) {
        SCOPED_TRACE(record->mediaID().value_or(QString()).toStdString());
        ASSERT_TRUE(record->mediaParentID() && record->mediaRootID() && record->mediaClass());
        EXPECT_TRUE(record->mediaParentID()->isSharedWith(*records.first()->mediaParentID()));
        EXPECT_TRUE(record->mediaRootID()->isSharedWith(*records.first()->mediaRootID()));
        EXPECT_TRUE(record->mediaClass()->isSharedWith(*records.first()->mediaClass()));
        EXPECT_EQ(*record->mediaParentID(), QStringLiteral("parent"));
    }
}
