// The playlist collection: loading with and without a clean quit, the edits
// and database mirror, the archive file and its timer, and a process killed
// while it archives.
#include "../ChildTempFolder.h"
#include "HostilePropertyLists.h"
#include "LibraryDBTestSupport.h"

#include "OBLClock.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <plist/plist.h>

namespace {

using Collection = PCPlaylistCollection::Collection;

QString collectionText(const Collection& collection)
{
    QStringList keys = collection.keys();
    keys.sort();
    QStringList parts;
    for (const QString& key : keys)
        parts.append(key + u':' + collection.value(key).join(u','));
    return parts.join(u' ');
}

QStringList L(const char* text)
{
    return QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts);
}

// The archive as bare libplist reads it: every playlist with its songs.
bool libplistReads(const QString& path, Collection* out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        if (!key)
            break;
        QStringList& songs = (*out)[QString::fromUtf8(key)];
        free(key);
        for (uint32_t i = 0; i < plist_array_get_size(value); ++i) {
            char* text = nullptr;
            plist_get_string_val(plist_array_get_item(value, i), &text);
            songs.append(QString::fromUtf8(text));
            free(text);
        }
    }
    free(it);
    plist_free(root);
    return true;
}

} // namespace

class desktopPlaylistCollection : public LibraryDBTest
{
};

// Archive P S2,S1,S3 against database rows S1-S4 and other playlists.
TEST_F(desktopPlaylistCollection, reconcileKeepsArchivedOrderAndDatabaseMembership)
{
    struct Case
    {
        const char* name;
        Collection archive;
        Collection database;
        const char* expected;
    };
    const Case cases[] = {
        {"songs added while stale follow in database order", {{"P", L("S2,S1,S3")}}, {{"P", L("S1,S2,S3,S4")}},
         "P:S2,S1,S3,S4"},
        {"songs the database lost are dropped", {{"P", L("S5,S2,S1")}}, {{"P", L("S1,S2")}}, "P:S2,S1"},
        {"a playlist without rows goes", {{"P", L("S1")}, {"Q", L("S9")}}, {{"P", L("S1")}}, "P:S1"},
        {"a playlist only the database has is added", {{"P", L("S1")}}, {{"P", L("S1")}, {"R", L("S3,S2")}},
         "P:S1 R:S3,S2"},
        {"an empty archived list takes the database's", {{"P", {}}}, {{"P", L("S2,S1")}}, "P:S2,S1"},
    };
    for (const Case& c : cases) {
        Collection archive = c.archive;
        PCPlaylistCollection::fetchPlaylistMusics(archive, c.database);
        EXPECT_EQ(collectionText(archive), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST_F(desktopPlaylistCollection, loadAtLaunchFollowsTheCleanQuitSetting)
{
    enum class Archive { Written, Missing, Garbage };
    struct Case
    {
        const char* name;
        Archive archive;
        bool cleanQuit;
        bool databaseRows;
        const char* expected;
    };
    const Case cases[] = {
        {"after a crash the archive is reconciled", Archive::Written, false, true, "P:S2,S1,S3,S4 R:S7"},
        {"after a clean quit the archive stands", Archive::Written, true, true, "P:S2,S1,S3 Q:S9"},
        {"an empty database empties the collection", Archive::Written, false, false, ""},
        {"without an archive the database's lists", Archive::Missing, false, true, "P:S1,S2,S3,S4 R:S7"},
        {"an unreadable archive gives the database's lists", Archive::Garbage, true, true, "P:S1,S2,S3,S4 R:S7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(database()->executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs")));
        if (c.databaseRows) {
            insertRows(QStringLiteral("P"), L("S1,S2,S3,S4"));
            insertRows(QStringLiteral("R"), L("S7"));
        }
        const QString path = PCPlaylistCollection::archivePath();
        QFile::remove(path);
        if (c.archive == Archive::Written) {
            ASSERT_TRUE(PCPlaylistCollection::writeArchive({{"P", L("S2,S1,S3")}, {"Q", L("S9")}}, path));
        }
        if (c.archive == Archive::Garbage) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\"?><plist><array><string>x</string>");
        }
        if (c.cleanQuit)
            OBLUserDefaults::setObject(PCPlaylistCollection::archivedSettingKey, true);

        PCPlaylistCollection launched;
        launched.unArchivePlaylistCollection();

        EXPECT_EQ(collectionText(launched.playlistCollection()), QString::fromLatin1(c.expected));
        EXPECT_FALSE(OBLUserDefaults::contains(PCPlaylistCollection::archivedSettingKey));
        // The load rewrites the archive from what it loaded.
        Collection onDisk;
        ASSERT_TRUE(libplistReads(path, &onDisk));
        EXPECT_EQ(collectionText(onDisk), QString::fromLatin1(c.expected));
        EXPECT_FALSE(launched.isChanged());
    }
}

// An archive replaced by a hostile list (of either form: the name says XML)
// is refused as unreadable: the database's lists are loaded instead.
TEST_F(desktopPlaylistCollection, aHostileArchiveGivesTheDatabasesLists)
{
    insertRows(QStringLiteral("P"), L("S1,S2"));
    for (const hostile::HostileList& list : hostile::hostileLists({"P"})) {
        SCOPED_TRACE(list.name);
        QFile file(PCPlaylistCollection::archivePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        OBLUserDefaults::setObject(PCPlaylistCollection::archivedSettingKey, true);
        EXPECT_FALSE(PCPlaylistCollection::readArchive(PCPlaylistCollection::archivePath()));

        PCPlaylistCollection launched;
        launched.unArchivePlaylistCollection();
        EXPECT_EQ(collectionText(launched.playlistCollection()), QStringLiteral("P:S1,S2"));
    }
}

TEST_F(desktopPlaylistCollection, aMissingMembershipTableDiscardsTheArchive)
{
    ASSERT_TRUE(PCPlaylistCollection::writeArchive({{"P", L("S1")}}, PCPlaylistCollection::archivePath()));
    ASSERT_TRUE(database()->executeUpdate(QStringLiteral("DROP TABLE musicPlaylistIDs")));
    collection()->unArchivePlaylistCollection();
    EXPECT_TRUE(collection()->playlistCollection().isEmpty());
    EXPECT_FALSE(QFile::exists(PCPlaylistCollection::archivePath()));
}

TEST_F(desktopPlaylistCollection, editsAndTheDatabaseMirrorKeepOrderAndDuplicates)
{
    const auto c = collection(); // the mirror of the database's rows from here on
    database()->addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
    database()->addMediaToPlaylist(QStringLiteral("S2"), QStringLiteral("P"));
    database()->addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("P"));
    database()->addMediaToPlaylistUnq(QStringLiteral("S2"), QStringLiteral("P"));
    database()->addMediaToPlaylist(QString(), QStringLiteral("P"));
    database()->addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("Q"));
    EXPECT_EQ(c->fetchMusicsFromPlaylistCollection(QStringLiteral("P")), L("S1,S2,S1"));

    c->updateMusicArrayWithPlaylistCollection(QStringLiteral("P"), L("S2,S1,S1"));
    c->updateMusicArrayWithPlaylistCollection(QString(), L("S9"));
    c->addMusicArrayToPlaylistCollection(QString(), {});
    EXPECT_EQ(collectionText(c->playlistCollection()), QStringLiteral("P:S2,S1,S1 Q:S1"));

    // A song listed twice goes completely, from every playlist.
    ASSERT_TRUE(database()->removeMusicPlaylistIDsWithMusicID(QStringLiteral("S1")));
    EXPECT_EQ(collectionText(c->playlistCollection()), QStringLiteral("P:S2 Q:"));
    // Removing from a playlist it does not hold makes it, empty; it is
    // archived as an empty array.
    c->removeMusicArrayFromPlaylistCollection(QStringLiteral("N"), L("S2"));
    ASSERT_TRUE(database()->removeMusicPlaylistIDsWithPlaylistID(QStringLiteral("Q")));
    EXPECT_EQ(collectionText(c->playlistCollection()), QStringLiteral("N: P:S2"));
    ASSERT_TRUE(c->archivePlaylistCollection());
    Collection onDisk;
    ASSERT_TRUE(libplistReads(PCPlaylistCollection::archivePath(), &onDisk));
    EXPECT_EQ(collectionText(onDisk), QStringLiteral("N: P:S2"));
    EXPECT_TRUE(onDisk.contains(QStringLiteral("N")));
}

TEST_F(desktopPlaylistCollection, theTimerArchivesOnlyAChangedCollection)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const auto c = collection();
    c->unArchivePlaylistCollection();
    const QString path = PCPlaylistCollection::archivePath();
    ASSERT_TRUE(QFile::exists(path));

    // Ten unchanged minutes: nothing is written.
    QFile::remove(path);
    clock->advance(std::chrono::seconds(600));
    EXPECT_FALSE(QFile::exists(path));

    c->addMusicArrayToPlaylistCollection(QStringLiteral("P"), L("S1"));
    clock->advance(std::chrono::seconds(599));
    EXPECT_FALSE(QFile::exists(path));
    clock->advance(std::chrono::seconds(1));
    Collection onDisk;
    ASSERT_TRUE(libplistReads(path, &onDisk));
    EXPECT_EQ(collectionText(onDisk), QStringLiteral("P:S1"));
    EXPECT_FALSE(c->isChanged());

    // Closed: the timer is gone.
    c->close();
    c->addMusicArrayToPlaylistCollection(QStringLiteral("P"), L("S2"));
    clock->advance(std::chrono::seconds(1200));
    onDisk.clear();
    ASSERT_TRUE(libplistReads(path, &onDisk));
    EXPECT_EQ(collectionText(onDisk), QStringLiteral("P:S1"));
}

TEST_F(desktopPlaylistCollection, aFailedArchiveKeepsTheOldFileAndTriesAgain)
{
    const auto c = collection();
    c->addMusicArrayToPlaylistCollection(QStringLiteral("P"), L("S1"));
    ASSERT_TRUE(c->archivePlaylistCollection());
    const QString path = PCPlaylistCollection::archivePath();

    // The temporary name is taken by a folder: the write cannot start.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".tmp")));
    c->addMusicArrayToPlaylistCollection(QStringLiteral("P"), L("S2"));
    EXPECT_FALSE(c->archivePlaylistCollection());
    EXPECT_TRUE(c->isChanged());
    Collection onDisk;
    ASSERT_TRUE(libplistReads(path, &onDisk));
    EXPECT_EQ(collectionText(onDisk), QStringLiteral("P:S1"));

    ASSERT_TRUE(QDir(path + QStringLiteral(".tmp")).removeRecursively());
    EXPECT_TRUE(c->archivePlaylistCollection());
    onDisk.clear();
    ASSERT_TRUE(libplistReads(path, &onDisk));
    EXPECT_EQ(collectionText(onDisk), QStringLiteral("P:S1,S2"));
}

// A child process (the same data folder) loads the collection, reorders P,
// archives, changes it again and is killed with -9: after the archive, or
// between the temporary file and the rename. The archive on disk always
// reads, and the next load reconciles it with the database.
class desktopPlaylistArchiveKilled : public LibraryDBTest
{
protected:
    ChildTempFolder childTemp;
    void killChildAt(const char* mode, const char* marker, const char* archived, const char* loaded)
    {
        insertRows(QStringLiteral("P"), L("A,B"));
        // posix_spawn, which the thread sanitizer follows (a QProcess child
        // starts in a way it does not).
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        QByteArray program(ORBILO_PLAYLIST_ARCHIVE_CHILD);
        QByteArray name = QCoreApplication::applicationName().toUtf8();
        QByteArray modeText(mode);
        char* argv[] = {program.data(), name.data(), modeText.data(), nullptr};
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ASSERT_EQ(failed, 0);
        QByteArray out;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            if (out.contains(marker) || poll(&p, 1, 20000) != 1)
                break;
            char buffer[256];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        ::close(fds[0]);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(out.contains(marker)) << out.constData();
        EXPECT_TRUE(WIFSIGNALED(status));

        Collection onDisk;
        ASSERT_TRUE(libplistReads(PCPlaylistCollection::archivePath(), &onDisk));
        EXPECT_EQ(collectionText(onDisk), QString::fromLatin1(archived));
        EXPECT_FALSE(OBLUserDefaults::contains(PCPlaylistCollection::archivedSettingKey));

        collection()->unArchivePlaylistCollection();
        EXPECT_EQ(collectionText(collection()->playlistCollection()), QString::fromLatin1(loaded));
    }
};

TEST_F(desktopPlaylistArchiveKilled, afterTheArchiveTheNextLoadAddsTheLaterSongs)
{
    killChildAt("after-archive", "changed", "P:B,A", "P:B,A,C");
}

TEST_F(desktopPlaylistArchiveKilled, beforeTheRenameTheOldArchiveStands)
{
    killChildAt("before-rename", "renaming", "P:A,B", "P:A,B");
}
