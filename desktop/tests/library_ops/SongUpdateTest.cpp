// The song-information update over real song files: tags written and kept,
// failures counted in the message (a write that breaks off on a full disk
// too, its song left byte for byte), thumbnails made once, playlists stamped
// once, a cancel part-way, and the processing mark cleared; an M4A whose
// offset table lies is refused with nothing written.
#include "FileSizeLimit.h"
#include "LibraryOpsTestSupport.h"
#include "MediaFixtures.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLScriptedPresenter.h"
#include "OBLViewController.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMesssageTransition.h"
#include "PCMusicInfo.h"
#include "PCOpUpdateSongInfomation.h"
#include "QVThumbnailCache.h"

#include <QProcess>
#include <QStandardPaths>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <taglib/tag.h>

#include <unistd.h>

namespace {

struct Tags
{
    QString title, album, artist, genre;
    unsigned track = 0;
};

Tags readTags(const QString& path)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || !file.tag())
        return {};
    const TagLib::Tag* tag = file.tag();
    return {QString::fromStdWString(tag->title().toWString()), QString::fromStdWString(tag->album().toWString()),
            QString::fromStdWString(tag->artist().toWString()), QString::fromStdWString(tag->genre().toWString()),
            tag->track()};
}

void writeTags(const QString& path, const Tags& tags)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    ASSERT_FALSE(file.isNull());
    file.tag()->setTitle(TagLib::String(tags.title.toStdString(), TagLib::String::UTF8));
    file.tag()->setAlbum(TagLib::String(tags.album.toStdString(), TagLib::String::UTF8));
    file.tag()->setArtist(TagLib::String(tags.artist.toStdString(), TagLib::String::UTF8));
    file.tag()->setGenre(TagLib::String(tags.genre.toStdString(), TagLib::String::UTF8));
    file.tag()->setTrack(tags.track);
    ASSERT_TRUE(file.save());
}

QByteArray coverBytes(int colourWidth)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MediaFixtures::fourColours(colourWidth, 40).save(&buffer, "PNG");
    return bytes;
}

// The bytes this process has written, as the kernel counts its writes; -1
// when it does not say.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

} // namespace

class libraryOpsSongUpdate : public LibraryScanTest
{
protected:
    void SetUp() override
    {
        LibraryScanTest::SetUp();
        m_presenter = OBLScriptedPresenter::install();
        // The application makes its task queue on the main thread at start;
        // here the library monitor, woken by the tag writes, may be the first
        // to ask for it, from its own thread. Refreshes it asks for are kept,
        // not run: this case checks the update alone.
        RecordingTaskQueue::install(false);
        const QString folder = mediaRoot() + QStringLiteral("/Songs");
        for (int n = 0; n < 10; ++n) {
            const QString path = folder + QStringLiteral("/song%1.mp3").arg(n);
            LibraryScanSupport::putSong(path);
            writeTags(path, {QStringLiteral("Old %1").arg(n), QStringLiteral("Old Album"), QStringLiteral("Old Artist"),
                             QStringLiteral("Old Genre"), 1});
            m_paths.append(path);
        }
        LibraryScanSupport::run(std::make_shared<PCImportMediaTask>(
            LibraryScanSupport::folders({{folder, 4}}, PCLibraryFolder::taskTypeImport)));
        for (const QString& path : std::as_const(m_paths)) {
            const auto record = LibraryScanSupport::recordAt(path);
            ASSERT_TRUE(record);
            m_ids.append(record->mediaID().value_or(QString()));
        }
        clearNotifications();
    }

    std::shared_ptr<PCMusicInfo> edited(int n, const QByteArray& cover = {}) const
    {
        auto song = std::make_shared<PCMusicInfo>();
        song->musicUUID = m_ids[n];
        song->musicPath = m_paths[n];
        song->oldMusicName = QStringLiteral("Old %1").arg(n);
        song->oldMusicAlbum = QStringLiteral("Old Album");
        song->oldMusicArtist = QStringLiteral("Old Artist");
        song->oldMusicGenre = QStringLiteral("Old Genre");
        song->oldMusicTrackNumber = QStringLiteral("1");
        song->musicName = QStringLiteral("New %1").arg(n);
        song->musicAlbum = QStringLiteral("New Album");
        song->musicArtist = QStringLiteral("New Artist");
        song->musicGenre = QStringLiteral("New Genre");
        song->musicTrackNumber = QString::number(n + 2);
        song->musicAlbumThumbNail = cover;
        return song;
    }

    // Runs the update as the library queues it, then its main-thread end.
    void runUpdate(const std::shared_ptr<PCOpUpdateSongInfomation>& task)
    {
        PCMediaOperation::sharedPCMediaOperation()->setIsProcessing(true);
        {
            OBLOperationQueue queue(QStringLiteral("song update test"));
            queue.addOperation(task);
            queue.waitUntilAllOperationsAreFinished();
        }
        OBLMainThread::runPending();
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    }

    QString expectedMessage(const char* key, int success, int total, int failed) const
    {
        return PCMesssageTransition::messageTransition(
            OBLLocalization::localizedString(QLatin1String(key)),
            {{QStringLiteral("[SUCCESSNUMBER]"), QString::number(success)},
             {QStringLiteral("[TOTALNUMBER]"), QString::number(total)},
             {QStringLiteral("[FAILEDNUMBER]"), QString::number(failed)}});
    }

    std::shared_ptr<OBLScriptedPresenter> m_presenter;
    QStringList m_paths;
    QStringList m_ids;
};

TEST_F(libraryOpsSongUpdate, tenSongsTwoUnwritable)
{
    const QByteArray cover = coverBytes(60);
    QList<std::shared_ptr<PCMusicInfo>> songs;
    for (int n = 0; n < 10; ++n)
        songs.append(edited(n, cover));
    // Song 2 keeps its album (no value), song 3's placeholder artist was
    // never changed by the user.
    songs[2]->musicAlbum.clear();
    songs[3]->oldMusicArtist = songs[3]->musicArtist = OBLLocalization::localizedString(QStringLiteral("UnknownArtist"));
    songs[3]->musicTrackNumber.clear();
    // Two files the tag writer cannot write: read-only, or (for a user who
    // writes through permissions) gone.
    for (int n : {8, 9}) {
        if (::geteuid() == 0)
            QFile::remove(m_paths[n]);
        else
            QFile::setPermissions(m_paths[n], QFileDevice::ReadOwner);
    }
    const auto db = database();
    const QString playlist = db->insertIntoPlaylist({}, QStringLiteral("Both"), PCMediaDatabase::defaultRootID, 0);
    db->addMediaToPlaylist(m_ids[0], playlist);
    db->addMediaToPlaylist(m_ids[1], playlist);
    std::mutex mutex;
    QStringList stamped;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        PCMediaDatabase::updatePlaylistStatusNotification, [&](const OBLNotification& n) {
            const std::scoped_lock lock(mutex);
            stamped.append(std::any_cast<QString>(n.object()));
        });
    const QString message = expectedMessage("Songinformationupdated_Text1", 8, 10, 2);
    m_presenter->answer(message, 1);

    runUpdate(std::make_shared<PCOpUpdateSongInfomation>(songs, songs, QString()));
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    const auto requests = m_presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, message);
    EXPECT_EQ(stamped, QStringList{playlist});
    EXPECT_TRUE(mainThreadNotifications().contains(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED")));
    EXPECT_FALSE(PCMediaOperation::sharedPCMediaOperation()->isProcessing());

    const Tags first = readTags(m_paths[0]);
    EXPECT_EQ(first.title, QStringLiteral("New 0"));
    EXPECT_EQ(first.album, QStringLiteral("New Album"));
    EXPECT_EQ(first.artist, QStringLiteral("New Artist"));
    EXPECT_EQ(first.genre, QStringLiteral("New Genre"));
    EXPECT_EQ(first.track, 2u);
    EXPECT_EQ(readTags(m_paths[2]).album, QStringLiteral("Old Album"));
    const Tags third = readTags(m_paths[3]);
    EXPECT_EQ(third.artist, QStringLiteral("Old Artist"));
    EXPECT_EQ(third.track, 1u);
    EXPECT_EQ(third.title, QStringLiteral("New 3"));
    if (::geteuid() != 0) {
        EXPECT_EQ(readTags(m_paths[8]).title, QStringLiteral("Old 8"));
    }
    EXPECT_EQ(LibraryScanSupport::recordAt(m_paths[0])->mediaName().value_or(QString()), QStringLiteral("New 0"));

    // Thumbnails are made once: a later update with another cover keeps them.
    const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(m_ids[0], 1);
    const QByteArray before = fileDigest(thumbnail);
    ASSERT_FALSE(before.isEmpty());
    m_presenter->answer(expectedMessage("Songinformationupdated_Text2", 1, 1, 0), 1);
    runUpdate(std::make_shared<PCOpUpdateSongInfomation>(QList{edited(0, coverBytes(90))},
                                                         QList{edited(0, coverBytes(90))}, QString()));
    EXPECT_EQ(fileDigest(thumbnail), before);
    EXPECT_EQ(m_presenter->requests().size(), 2u);
}

TEST_F(libraryOpsSongUpdate, aWriteThatBreaksOffOnAFullDiskIsToldAsFailedAndLeavesTheSong)
{
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents(m_paths[0]);
    ASSERT_FALSE(before.isEmpty());
    // A title longer than the tag's room: the file would have to grow.
    auto song = edited(0);
    song->musicName = QString(8192, QLatin1Char('n'));
    const QString message = expectedMessage("Songinformationupdated_Text1", 0, 1, 1);
    m_presenter->answer(message, 1);
    PCMediaOperation::sharedPCMediaOperation()->setIsProcessing(true);
    {
        // The disk fills at the song's own size.
        const FileSizeLimit full(rlim_t(before.size()));
        ASSERT_TRUE(full.isSet());
        OBLOperationQueue queue(QStringLiteral("song update test"));
        queue.addOperation(std::make_shared<PCOpUpdateSongInfomation>(QList{song}, QList{song}, QString()));
        queue.waitUntilAllOperationsAreFinished();
    }
    OBLMainThread::runPending();
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();

    const auto requests = m_presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, message);
    EXPECT_EQ(contents(m_paths[0]), before);
    EXPECT_EQ(readTags(m_paths[0]).title, QStringLiteral("Old 0"));
    EXPECT_EQ(LibraryScanSupport::recordAt(m_paths[0])->mediaName().value_or(QString()), QStringLiteral("Old 0"));
    EXPECT_FALSE(PCMediaOperation::sharedPCMediaOperation()->isProcessing());
}

TEST_F(libraryOpsSongUpdate, cancelAfterTheThirdLeavesTheRest)
{
    QList<std::shared_ptr<PCMusicInfo>> songs;
    for (int n = 0; n < 10; ++n)
        songs.append(edited(n));
    auto task = std::make_shared<PCOpUpdateSongInfomation>(songs, songs, QString());
    const auto bar = OBLViewController::make<RecordingBar>();
    bar->onProgress = [&bar, task] {
        if (std::abs(bar->fractions().last() - 0.3) < 1e-9)
            task->cancel();
    };
    task->setProcBarVC(bar);
    m_presenter->answer(expectedMessage("Songinformationupdated_Text2", 3, 10, 0), 1);
    runUpdate(task);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(readTags(m_paths[n]).title, n < 3 ? QStringLiteral("New %1").arg(n) : QStringLiteral("Old %1").arg(n));
    EXPECT_EQ(m_presenter->requests().size(), 1u);
    EXPECT_FALSE(PCMediaOperation::sharedPCMediaOperation()->isProcessing());
}

// A track number of a total ("2/3") keeps its total when the number is
// written; the year the catalogue gave is written, and a song without one
// keeps its own.
// A total typed with the track ("2/3") and a year typed in its cell reach
// the song's file as another program reads it (ffprobe).
TEST_F(libraryOpsSongUpdate, aTypedTrackTotalAndYearReachTheFileAsFfprobeReadsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "ffprobe (scripts/install-deps)";
    const auto probed = [](const QString& path) {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags=track,date", "-of",
                                                "default=noprint_wrappers=1", path});
        EXPECT_TRUE(probe.waitForFinished(60000));
        QStringList tags = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        tags.sort();
        return tags;
    };
    auto first = edited(0);
    first->musicTrackNumber = QStringLiteral("2");
    first->musicTrackCount = QStringLiteral("3");
    first->musicYear = QStringLiteral("2024");
    // Without a total the file keeps the number alone.
    auto second = edited(1);
    second->musicTrackNumber = QStringLiteral("7");
    m_presenter->answer(expectedMessage("Songinformationupdated_Text2", 2, 2, 0), 1);

    runUpdate(std::make_shared<PCOpUpdateSongInfomation>(QList{first, second}, QList{first, second}, QString()));
    EXPECT_EQ(probed(m_paths[0]), (QStringList{"TAG:date=2024", "TAG:track=2/3"}));
    EXPECT_EQ(probed(m_paths[1]), (QStringList{"TAG:track=7"}));
}

TEST_F(libraryOpsSongUpdate, aTrackKeepsItsTotalAndTheCataloguesYearIsWritten)
{
    const auto setProperty = [](const QString& path, const char* key, const char* value) {
        TagLib::FileRef file(QFile::encodeName(path).constData());
        ASSERT_FALSE(file.isNull());
        TagLib::PropertyMap properties = file.file()->properties();
        properties.replace(key, TagLib::StringList(TagLib::String(value)));
        file.file()->setProperties(properties);
        ASSERT_TRUE(file.save());
    };
    const auto property = [](const QString& path, const char* key) {
        TagLib::FileRef file(QFile::encodeName(path).constData());
        const TagLib::PropertyMap properties = file.isNull() ? TagLib::PropertyMap() : file.file()->properties();
        return properties.contains(key) ? QString::fromStdString(properties[key].toString().to8Bit(true)) : QString();
    };
    setProperty(m_paths[0], "TRACKNUMBER", "2/3");
    setProperty(m_paths[1], "DATE", "1999");
    auto first = edited(0);
    first->musicTrackNumber = QStringLiteral("2");
    first->musicYear = QStringLiteral("2025");
    auto second = edited(1);
    second->musicTrackNumber = QStringLiteral("4");
    m_presenter->answer(expectedMessage("Songinformationupdated_Text2", 2, 2, 0), 1);

    runUpdate(std::make_shared<PCOpUpdateSongInfomation>(QList{first, second}, QList{first, second}, QString()));
    EXPECT_EQ(property(m_paths[0], "TRACKNUMBER"), QStringLiteral("2/3"));
    EXPECT_EQ(property(m_paths[0], "DATE"), QStringLiteral("2025"));
    EXPECT_EQ(property(m_paths[1], "TRACKNUMBER"), QStringLiteral("4"));
    EXPECT_EQ(property(m_paths[1], "DATE"), QStringLiteral("1999"));
}

// An M4A whose chunk offset table claims a million entries in a box of a few:
// TagLib's writer would rewrite every one of them into the song's hidden
// copy. The update refuses the song and says so in its message, the song
// stays byte for byte, no copy is left beside it, and no table is written.
TEST_F(libraryOpsSongUpdate, anM4AWhoseOffsetTableLiesIsToldAsFailedWithNothingWritten)
{
    const QString folder = mediaRoot() + QStringLiteral("/Lying");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/lying.m4a");
    ASSERT_TRUE(MediaFixtures::makeAudio(path, MediaFixtures::Audio::m4a, 3));
    QByteArray lying;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        lying = file.readAll();
        const qsizetype table = lying.indexOf("stco");
        ASSERT_GT(table, 4);
        qToBigEndian(quint32(1000000), lying.data() + table + 8);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(lying), lying.size());
    }
    LibraryScanSupport::run(std::make_shared<PCImportMediaTask>(
        LibraryScanSupport::folders({{folder, 4}}, PCLibraryFolder::taskTypeImport)));
    const auto record = LibraryScanSupport::recordAt(path);
    ASSERT_TRUE(record);
    auto song = std::make_shared<PCMusicInfo>();
    song->musicUUID = record->mediaID().value_or(QString());
    song->musicPath = path;
    song->musicName = QString(8192, QLatin1Char('n'));
    const QString message = expectedMessage("Songinformationupdated_Text1", 0, 1, 1);
    m_presenter->answer(message, 1);
    const qint64 writtenBefore = bytesWritten();
    ASSERT_GE(writtenBefore, 0);
    runUpdate(std::make_shared<PCOpUpdateSongInfomation>(QList{song}, QList{song}, QString()));

    const auto requests = m_presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().key, message);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), lying);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lying.m4a")});
    // The song's copy and the stores' own writes; a million entries would be 4 MB.
    EXPECT_LT(bytesWritten() - writtenBefore, lying.size() + 1024 * 1024);
    EXPECT_FALSE(PCMediaOperation::sharedPCMediaOperation()->isProcessing());
}
