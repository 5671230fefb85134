// Contract of the platform stand-in the file and media services run on:
// phone paths and streams, content URIs and columns, atomic batches, and the
// media scanner's callback thread and disconnect.
#include "FakeChannels.h"

#include <zuza/base/ByteArray.h>
#include <zuza/content/AudioStore.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/FileStore.h>
#include <zuza/core/Context.h>
#include <zuza/media/MediaScannerConnection.h>
#include <zuza/media/MediaScannerConnectionListener.h>
#include <zuza/storage/File.h>
#include <zuza/storage/FileInputStream.h>
#include <zuza/storage/FileOutputStream.h>
#include <zuza/storage/StorageManager.h>
#include <zuza/storage/StorageVolume.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/uio.h>
#include <thread>
#include <vector>

namespace tervane_test {
namespace {

using zuza::base::String;
using zuza::content::AudioStore;
using zuza::content::ContentProviderOperation;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::content::FileStore;
using zuza::net::Uri;

TEST(ZuzaStorage, phonePathsMapBelowTheRootOnly)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    std::string host;
    EXPECT_TRUE(zuza::storage::File(String("/sdcard/a/../b.txt")).getHostPath(host));
    EXPECT_EQ(phone.sdcard("b.txt"), host);
    for (const char* outside : {"/..", "/sdcard/../../x", "relative/path", ""})
        EXPECT_FALSE(zuza::storage::File(String(outside)).getHostPath(host)) << outside;

    const zuza::storage::File file{String("/sdcard/Music//song.mp3")};
    EXPECT_EQ("/sdcard/Music/song.mp3", file.getAbsolutePath().string());
    EXPECT_EQ("song.mp3", file.getName().string());
    EXPECT_EQ("/sdcard/Music", file.getParent().string());
    EXPECT_EQ("", zuza::storage::File(String("/")).getName().string());
}

TEST(ZuzaStorage, streamsEndWithMinusOneAndReportFailures)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    const zuza::storage::File file{String("/sdcard/data.bin")};
    {
        zuza::storage::FileOutputStream out(file);
        zuza::base::ByteArray bytes(5);
        std::memcpy(bytes.array(), "hello", 5);
        out.write(bytes);
        // The caller's memory goes in as it is.
        out.write(reinterpret_cast<const unsigned char*>(" world"), 6);
        EXPECT_FALSE(out.checkError());
    }
    zuza::storage::FileInputStream in(file);
    EXPECT_EQ(2, in.skip(2));
    zuza::base::ByteArray buffer(16);
    EXPECT_EQ(3, in.read(buffer, 0, 3));
    // A scattered read fills the pieces in order; the last only in part at
    // the end of the file, and the next read gives -1.
    char pieces[3][4] = {};
    const iovec segments[3] = {{pieces[0], 4}, {pieces[1], 4}, {pieces[2], 4}};
    EXPECT_EQ(6, in.read(segments, 3));
    EXPECT_EQ(" wor", std::string(pieces[0], 4));
    EXPECT_EQ("ld", std::string(pieces[1], 2));
    EXPECT_EQ(-1, in.read(segments, 3));
    EXPECT_EQ(-1, in.read(buffer));
    EXPECT_EQ(-1, in.read());

    zuza::storage::FileOutputStream folder(zuza::storage::File(String("/sdcard")), false);
    EXPECT_TRUE(folder.checkError());
    folder.write(reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_TRUE(folder.checkError());

    const std::unique_ptr<zuza::base::Array<std::unique_ptr<zuza::storage::File>>> entries(
        zuza::storage::File(String("/sdcard")).listFilesN());
    ASSERT_TRUE(entries);
    ASSERT_EQ(1u, entries->size());
    EXPECT_EQ("/sdcard/data.bin", (*entries)[0]->getAbsolutePath().string());
}

TEST(ZuzaStorage, volumesAndStatesComeFromTheVolumesFile)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    zuza::core::Context context;
    const zuza::storage::StorageManager manager(&context);
    EXPECT_EQ("mounted", manager.getVolumeState(String("/storage/sdcard1/Music")).string());
    EXPECT_EQ("unknown", manager.getVolumeState(String("/data")).string());
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
        String("/storage/emulated/0 mounted_ro primary internal Phone\n/storage/sdcard1 shared secondary removable SD\n")));
    auto* list = manager.getVolumeList();
    ASSERT_EQ(2u, list->size());
    EXPECT_TRUE((*list)[0]->isPrimary());
    EXPECT_TRUE((*list)[1]->isRemovable());
    EXPECT_EQ("SD", (*list)[1]->getDescription().string());
    EXPECT_EQ("shared", (*list)[1]->getState().string());
    manager.cleanVolumeList(list);
}

TEST(ZuzaContent, urisAndColumns)
{
    EXPECT_EQ("content://media/external/audio/playlists", AudioStore::PLAYLIST_URI(1).toString().string());
    EXPECT_EQ("content://media/external/audio/playlists/7/members",
              AudioStore::getPlaylistMemberUri(7, 1).toString().string());
    EXPECT_EQ("content://media/external/audio/media", AudioStore::AUDIO_URI(1).toString().string());
    EXPECT_EQ("content://media/external/file", FileStore::FILE_URI(1).toString().string());
    const Uri row = ContentUris::withAppendedId(FileStore::FILE_URI(1), 42);
    EXPECT_EQ(42, ContentUris::parseId(row));
    EXPECT_EQ(-1, ContentUris::parseId(AudioStore::getPlaylistMemberUri(7, 1)));
    EXPECT_EQ("media", row.getAuthority().string());
    EXPECT_TRUE(Uri::EMPTY() == Uri::parse(String("")));

    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    zuza::core::ContentResolver resolver;
    ContentValues audio;
    audio.addValue(AudioStore::AUDIO_DATA(), String("/sdcard/a.mp3"));
    const Uri audioUri = resolver.insert(AudioStore::AUDIO_URI(1), audio);
    EXPECT_EQ("content://media/external/audio/media/1", audioUri.toString().string());
    ContentValues playlist;
    playlist.addValue(AudioStore::PLAYLISTS_NAME(), String("p"));
    const int64_t playlistId = ContentUris::parseId(resolver.insert(AudioStore::PLAYLIST_URI(1), playlist));
    ContentValues member;
    member.addValue(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), int64_t{1});
    member.addValue(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER(), 3);
    EXPECT_FALSE(resolver.insert(AudioStore::getPlaylistMemberUri(playlistId, 1), member).isEmpty());

    const std::unique_ptr<zuza::storage::Cursor> members(
        resolver.queryN(AudioStore::getPlaylistMemberUri(playlistId, 1), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(members);
    for (const String& column : {AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), AudioStore::PLAYLISTS_MEMBER_ORDER(),
                                 AudioStore::AUDIO_TITLE(), AudioStore::AUDIO_ARTIST_ID(), AudioStore::AUDIO_DATA(),
                                 AudioStore::AUDIO_IS_RINGTONE(), AudioStore::AUDIO_SIZE()})
        EXPECT_GE(members->getColumnIndex(column), 0) << column.string();
    ASSERT_TRUE(members->moveToFirst());
    EXPECT_EQ("/sdcard/a.mp3", members->getString(members->getColumnIndex(AudioStore::AUDIO_DATA())).string());
    EXPECT_FALSE(members->moveToNext());

    // Deleting the playlist takes its members along.
    EXPECT_EQ(1, resolver.deleteData(ContentUris::withAppendedId(AudioStore::PLAYLIST_URI(1), playlistId), nullptr,
                                     nullptr));
    const std::unique_ptr<zuza::storage::Cursor> gone(
        resolver.queryN(AudioStore::getPlaylistMemberUri(playlistId, 1), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, gone->getCount());
    // Unknown providers and unknown paths of a known one give no cursor.
    for (const char* unknown : {"content://com.android.contacts/contacts", "content://com.android.updater/other"})
        EXPECT_EQ(nullptr, resolver.queryN(Uri::parse(String(unknown)), nullptr, nullptr, nullptr, nullptr)) << unknown;
}

TEST(ZuzaContent, batchesApplyWhollyOrNotAtAll)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    zuza::core::ContentResolver resolver;
    auto insertOf = [](const char* column, const char* value) {
        ContentValues values;
        values.addValue(String(column), String(value));
        std::unique_ptr<ContentProviderOperation::Builder> builder(
            ContentProviderOperation::newInsertN(AudioStore::PLAYLIST_URI(1)));
        builder->withValues(values);
        return std::unique_ptr<ContentProviderOperation>(builder->buildN());
    };
    std::vector<std::unique_ptr<ContentProviderOperation>> failing;
    failing.push_back(insertOf("name", "one"));
    failing.push_back(insertOf("no_such_column", "two"));
    EXPECT_TRUE(resolver.applyBatch(String("media"), failing).empty());
    std::vector<ContentValues> rows(2);
    rows[0].addValue(String("name"), String("a"));
    rows[1].addValue(String("bogus"), String("b"));
    EXPECT_EQ(0, resolver.bulkInsert(AudioStore::PLAYLIST_URI(1), rows));
    std::unique_ptr<zuza::storage::Cursor> none(
        resolver.queryN(AudioStore::PLAYLIST_URI(1), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, none->getCount());

    std::vector<std::unique_ptr<ContentProviderOperation>> working;
    working.push_back(insertOf("name", "one"));
    working.push_back(insertOf("name", "two"));
    const auto results = resolver.applyBatch(String("media"), working);
    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(2, ContentUris::parseId(results[1].uri));
    rows[1] = rows[0];
    EXPECT_EQ(2, resolver.bulkInsert(AudioStore::PLAYLIST_URI(1), rows));
    std::unique_ptr<zuza::storage::Cursor> four(
        resolver.queryN(AudioStore::PLAYLIST_URI(1), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(4, four->getCount());
}

// Connections and prepared statements are reused between resolvers: each use
// still binds its own arguments, sees what other connections wrote, and a
// database file deleted since is not read through an old connection.
TEST(ZuzaContent, reusedConnectionsSeeTheDatabaseAsItIsNow)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    auto addPlaylist = [](const std::string& name) {
        zuza::core::ContentResolver resolver;
        ContentValues values;
        values.addValue(AudioStore::PLAYLISTS_NAME(), String(name));
        return ContentUris::parseId(resolver.insert(AudioStore::PLAYLIST_URI(1), values));
    };
    // -1: no cursor.
    auto countNamed = [](const std::string& name) {
        zuza::core::ContentResolver resolver;
        const String selection("name = ?");
        const zuza::base::StringArray arguments(std::vector<String>{String(name)});
        const std::unique_ptr<zuza::storage::Cursor> cursor(
            resolver.queryN(AudioStore::PLAYLIST_URI(1), nullptr, &selection, &arguments, nullptr));
        return cursor ? cursor->getCount() : -1;
    };
    EXPECT_GT(addPlaylist("a"), 0);
    EXPECT_EQ(1, countNamed("a"));
    EXPECT_EQ(0, countNamed("b"));
    EXPECT_GT(addPlaylist("b"), 0);
    EXPECT_EQ(1, countNamed("b"));

    // Several threads at once, each with resolvers of its own.
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::string name = "thread-" + std::to_string(t);
            for (int i = 1; i <= 20; ++i) {
                if (addPlaylist(name) <= 0 || countNamed(name) != i)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());

    // The database's files go (as a test's reset or the phone's owner may
    // do): the rows they held are not read any more.
    const std::filesystem::path folder = phone.root + "/data/databases/media";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    EXPECT_LE(countNamed("a"), 0);
}

// Records what the scanner reports and on which thread.
class RecordingListener : public zuza::media::MediaScannerConnectionListener {
public:
    void onScanCompleted(const String& path, const Uri& uri) override
    {
        inCallback = true;
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
            reports.emplace_back(path.string(), uri.toString().string());
        }
        changed.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        inCallback = false;
    }
    void onMediaScannerConnected() override
    {
        std::lock_guard lock(mutex);
        connectedFirst = reports.empty();
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    bool waitReports(size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return reports.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;
    std::vector<std::pair<std::string, std::string>> reports;
    bool connectedFirst = false;
    std::atomic<bool> inCallback{false};
};

TEST(ZuzaMediaScanner, reportsOnItsOwnThreadAndStopsOnDisconnect)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    for (int i = 0; i < 6; ++i)
        std::ofstream(phone.sdcard("f" + std::to_string(i) + ".txt")) << i;
    zuza::core::Context context;
    RecordingListener listener;
    zuza::media::MediaScannerConnection connection(context, &listener);
    // Slow enough that scans are still queued when disconnect comes.
    ::setenv("ZUZA_MEDIA_SCAN_DELAY_MS", "20", 1);
    connection.connect();
    for (int i = 0; i < 6; ++i)
        connection.scanFile(String("/sdcard/f" + std::to_string(i) + ".txt"), String());
    connection.scanFile(String("/sdcard/missing.txt"), String());
    ASSERT_TRUE(listener.waitReports(2));
    EXPECT_TRUE(connection.isConnected());
    connection.disconnect();
    ::unsetenv("ZUZA_MEDIA_SCAN_DELAY_MS");
    // Nothing runs or comes once disconnect has returned.
    EXPECT_FALSE(listener.inCallback);
    size_t reported = 0;
    {
        std::lock_guard lock(listener.mutex);
        reported = listener.reports.size();
        EXPECT_LT(reported, 7u);
        EXPECT_TRUE(listener.connectedFirst);
        for (const std::thread::id& thread : listener.threads)
            EXPECT_NE(std::this_thread::get_id(), thread);
        EXPECT_EQ("content://media/external/file/1", listener.reports[0].second);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::lock_guard lock(listener.mutex);
    EXPECT_EQ(reported, listener.reports.size());
    EXPECT_FALSE(connection.isConnected());
}

// A file deleted and then scanned leaves the media store, as a phone's
// scanner drops it, under whichever name of the volume it was recorded; the
// playlists lose it too. A file of the same name elsewhere stays.
TEST(ZuzaMediaScanner, aFileScannedAfterItsDeletionLeavesTheMediaStore)
{
    TemporaryPhoneRoot phone;
    ASSERT_TRUE(phone.opened);
    std::filesystem::create_directories(phone.sdcard("Music/Other"));
    for (const char* name : {"Music/a_1%.mp3", "Music/Other/a_1%.mp3", "Music/ab1x.mp3"})
        std::ofstream(phone.sdcard(name)) << "not really a song";
    // Recorded under the volume's other name, as a seeding scan leaves it.
    const std::string scanned = zuza::media::MediaScannerConnection::scanPath("/sdcard/Music/a_1%.mp3", "");
    ASSERT_FALSE(scanned.empty());
    ASSERT_FALSE(zuza::media::MediaScannerConnection::scanPath("/storage/emulated/0/Music/Other/a_1%.mp3", "").empty());
    ASSERT_FALSE(zuza::media::MediaScannerConnection::scanPath("/storage/emulated/0/Music/ab1x.mp3", "").empty());
    zuza::core::ContentResolver resolver;
    ContentValues playlist;
    playlist.addValue(AudioStore::PLAYLISTS_NAME(), String("p"));
    const int64_t playlistId = ContentUris::parseId(resolver.insert(AudioStore::PLAYLIST_URI(1), playlist));
    ContentValues member;
    member.addValue(AudioStore::PLAYLISTS_MEMBER_AUDIO_ID(), ContentUris::parseId(Uri::parse(String(scanned))));
    member.addValue(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER(), 1);
    ASSERT_FALSE(resolver.insert(AudioStore::getPlaylistMemberUri(playlistId, 1), member).isEmpty());

    std::filesystem::remove(phone.sdcard("Music/a_1%.mp3"));
    EXPECT_TRUE(zuza::media::MediaScannerConnection::scanPath("/storage/emulated/0/Music/a_1%.mp3", "").empty());

    std::vector<std::string> left;
    const std::unique_ptr<zuza::storage::Cursor> rows(
        resolver.queryN(FileStore::FILE_URI(1), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(rows);
    for (bool row = rows->moveToFirst(); row; row = rows->moveToNext())
        left.push_back(rows->getString(rows->getColumnIndex(AudioStore::AUDIO_DATA())).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"/storage/emulated/0/Music/Other/a_1%.mp3", "/storage/emulated/0/Music/ab1x.mp3"}),
              left);
    const std::unique_ptr<zuza::storage::Cursor> members(
        resolver.queryN(AudioStore::getPlaylistMemberUri(playlistId, 1), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(members);
    EXPECT_EQ(0, members->getCount());
}

} // namespace
} // namespace tervane_test

#include <zuza/text/DateFormat.h>

namespace tervane_test {
namespace {

TEST(ZuzaText, datesRenderInUtcWithHoursUpTo23)
{
    // 2021-03-04 23:05:06.007 UTC
    const int64_t millis = 1614899106007LL;
    EXPECT_EQ("20210304_230506", zuza::text::DateFormat::format("yyyyMMdd_HHmmss", millis).string());
    EXPECT_EQ("21-3-4 'at' 23:05:06.007",
              zuza::text::DateFormat::format("yy-M-d '''at''' HH:mm:ss.SSS", millis).string());
    EXPECT_EQ("19700101_000000", zuza::text::DateFormat::format("yyyyMMdd_HHmmss", 0).string());
}

} // namespace
} // namespace tervane_test
