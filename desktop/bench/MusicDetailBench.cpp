// The music detail page's loading beside bare SQL reads of the same songs,
// in the same run, offscreen.
//
// The library: a genre of 20,000 songs over 3,000 albums, an artist of 200
// albums of 10 songs, and 20,000 other songs (1,000 artists, 2,000 albums,
// 100 genres), written straight into the media store of a temporary home
// (the songs page benchmark's fill); a library playlist of 1,000 of the
// other songs, and a phone whose sync database holds the playlist's copy
// under the same name: half the members with a localDevice row (matched by
// their phone path), half without (matched by file name and size), one in
// five left out of the copy.
//
// Our side is the detail page as the music page opens it: the page shown
// in a window, given a new rows' data source on the group; each row that
// comes into view loads its track table. Measured from showContent:
// - shown: the first publication on screen, its first row's cell made (its
//   track table still loading);
// - first: the first row on screen with its track table holding its songs
//   and its first song selected (later than shown: every row in view is
//   made before any table's songs reach the screen);
// - all: every row published, and each row in view with its track table
//   loaded (the rows the waterfall shows; the others load when scrolled to).
// The baseline reads what the page shows, every column read into a QString:
// for the genre, its rows (the genre's albums, one SELECT grouped by album)
// and the songs of the rows in view (one SELECT ordered by album, as many
// as the page's tables in view held); for the artist, one SELECT of all its
// songs ordered by album; for the playlist, its members joined with their
// records and localDevice rows. Its first is the first row stepped, its all
// the last.
//
// Each case runs three rounds (ORBILO_MUSIC_DETAIL_BENCH_ROUNDS sets another
// count), the two sides in turn; the medians count.
// Counters: ratio = bare / ours to all rows (goal >= 0.3 for the genre and
// the artist), first_ratio likewise to the first rows, shown_ratio to the
// first publication shown (beside the bare first row), each side's figures,
// the first round's (cold caches) all_ms, and for the playlist the
// sync-database statements run while it loaded (a trace on the phone's
// connection) beside those its track table counted for its mapping.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "DCDevice.h"
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "DevicePlaylist.h"
#include "MusicBenchLibrary.h"
#include "OBLMainThread.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMusic.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCPlaylistCollection.h"
#include "PCSyncDevice.h"
#include "QVMainTabBarViewController.h"
#include "QVMainViewController.h"
#include "QVMusicDetailCVDataSource.h"
#include "QVMusicDetailCellViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicListTVDataSource.h"
#include "QVTableView.h"
#include "VLPredicate.h"

#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

namespace {

using bench::Window;
using musicbench::Clock;
using musicbench::msSince;
using musicbench::word;

constexpr QSize kWindow{1000, 700};
// ORBILO_MUSIC_DETAIL_BENCH_ROUNDS sets another count (more for a profile).
const int kRounds = qEnvironmentVariableIntValue("ORBILO_MUSIC_DETAIL_BENCH_ROUNDS") > 0
    ? qEnvironmentVariableIntValue("ORBILO_MUSIC_DETAIL_BENCH_ROUNDS")
    : 3;

// The genre: its songs numbered from 0, album i % 3,000.
constexpr int kGenreSongs = 20'000;
constexpr int kGenreAlbums = 3'000;
// The artist: its songs after the genre's, album i % 200.
constexpr int kArtistAlbums = 200;
constexpr int kArtistSongs = kArtistAlbums * 10;
// The other songs, after the artist's.
constexpr int kOtherSongs = 20'000;
constexpr int kOtherAlbums = 2'000;
constexpr int kOtherArtists = 1'000;
constexpr int kOtherGenres = 100;
constexpr int kFirstArtistSong = kGenreSongs;
constexpr int kFirstOtherSong = kGenreSongs + kArtistSongs;
// The playlist: every 20th of the other songs.
constexpr int kPlaylistSongs = 1'000;

const QString kGenre = QStringLiteral("Bench génre");
const QString kArtist = QStringLiteral("Bench ärtist");
const QString kPlaylistID = QStringLiteral("B3C1A2D4-0000-4000-8000-000000000001");
const QString kPlaylistName = QStringLiteral("Röad bench");
const QString kPhoneUUID = QStringLiteral("DETAIL-BENCH-PHONE");
const QString kMount = QStringLiteral("/sdcard");

// Serves the event loop until done() holds. It sleeps between events as a
// program's loop does: a loop that never sleeps takes a core from the page's
// own workers on a busy machine. The tick bounds how late a change that
// posts no event is seen.
void spinUntil(const std::function<bool()>& done)
{
    QTimer tick;
    tick.start(1);
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        OBLMainThread::runPending();
    }
}

// A phone that holds one playlist, the library playlist's copy.
class BenchPhone : public DCDevice
{
public:
    BenchPhone() { setAvailable(true); }
    std::optional<DevicePlaylistList> devicePlaylistsForMapping() override { return DevicePlaylistList{copy}; }
    std::optional<DevicePlaylistList> devicePlaylists(bool) override { return DevicePlaylistList{copy}; }

    DevicePlaylistPtr copy = std::make_shared<DevicePlaylist>();
};

struct Library
{
    QTemporaryDir home;
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    // Members of the playlist the phone's copy holds.
    int membersOnPhone = 0;
    double fillMs = 0;

    Library()
    {
        musicbench::useHome(home.path());
        const Clock::time_point started = Clock::now();
        QStringList otherArtists, otherAlbums, otherGenres;
        for (int i = 0; i < kOtherArtists; ++i)
            otherArtists.append(word(i, 1) + u' ' + word(i, 2));
        for (int i = 0; i < kOtherAlbums; ++i)
            otherAlbums.append(word(i, 3) + u' ' + word(i, 4) + u' ' + QString::number(i % 7));
        for (int i = 0; i < kOtherGenres; ++i)
            otherGenres.append(word(i, 5));
        // Album names numbered, so that the genre and the artist have
        // exactly their counts of albums.
        const auto genreAlbum = [](int album) { return word(album, 8) + u' ' + QString::number(album); };
        const auto artistAlbum = [](int album) { return word(album, 9) + QStringLiteral(" a") + QString::number(album); };
        const auto placeSong = [&](int i) {
            if (i < kFirstArtistSong) {
                const int album = i % kGenreAlbums;
                return musicbench::SongPlace{genreAlbum(album), otherArtists[album % kOtherArtists], kGenre,
                                             i / kGenreAlbums + 1, album};
            }
            if (i < kFirstOtherSong) {
                const int n = i - kFirstArtistSong;
                const int album = n % kArtistAlbums;
                return musicbench::SongPlace{artistAlbum(album), kArtist, otherGenres[album % kOtherGenres],
                                             n / kArtistAlbums + 1, album};
            }
            const int n = i - kFirstOtherSong;
            const int album = n % kOtherAlbums;
            return musicbench::SongPlace{otherAlbums[album], otherArtists[album % kOtherArtists],
                                         otherGenres[album % kOtherGenres], n / kOtherAlbums + 1, album};
        };
        musicbench::writeSongs(0, kFirstOtherSong + kOtherSongs, placeSong);
        fillPlaylist();
        fillMs = msSince(started);
    }

    static int playlistSong(int member) { return kFirstOtherSong + member * (kOtherSongs / kPlaylistSongs); }

    // The library playlist, the phone's copy of it and the sync database's
    // rows; the phone connected.
    void fillPlaylist()
    {
        // The collection mirrors the members added from now on.
        PCPlaylistCollection::sharedPCPlaylistCollection();
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        media->insertIntoPlaylist(kPlaylistID, kPlaylistName, PCMediaDatabase::defaultRootID, 0,
                                  QDateTime::fromSecsSinceEpoch(1'650'000'000, Qt::UTC));
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        database->createDevicePlaylist(kPlaylistName, kPlaylistID, 0, 0, 1);
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        QList<PCDeviceMusicPtr> copyMembers;
        database->beginTransaction();
        for (int member = 0; member < kPlaylistSongs; ++member) {
            const QString id = musicbench::songID(playlistSong(member));
            media->addMediaToPlaylist(id, kPlaylistID);
            const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                      VLPredicate::equal(QStringLiteral("mediaID"), id));
            const PCMediaFilePtr& file = found.first();
            const QString path = file->mediaPath().value();
            // Under the album's folder: two songs of one file name are two
            // phone files.
            const QString devicePath = kMount + QStringLiteral("/mobile/music/")
                + path.section(u'/', -2, -1);
            if (member % 2 == 0)
                database->insertIntoLocalDeviceWithFileID(id, path, 0, devicePath, 0, QString());
            if (member % 5 == 4)
                continue;
            auto music = std::make_shared<PCDeviceMusic>();
            music->setDeviceMediaPath(devicePath);
            music->setSize(quint64(file->mediaSize().value_or(0)));
            copyMembers.append(music);
        }
        database->commit();
        membersOnPhone = int(copyMembers.size());
        device->copy->setPlaylistName(kPlaylistName);
        device->copy->setMusics(copyMembers);

        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
};

Library& library()
{
    static Library shared;
    return shared;
}

struct Figures
{
    double shownMs = 0; // ours only
    double firstMs = 0;
    double allMs = 0;
    int rows = 0;
    int songs = 0; // songs listed (ours: in the tables in view; bare: stepped)
};

// The track table of a cell has loaded and shows every song it lists.
bool tableLoaded(QVMusicDetailCellViewController* cell)
{
    return !cell->isFirstShow() && cell->mlTVDataSource() && cell->mlTVDataSource()->status() == 2
        && cell->tableView()->model()->rowCount() == cell->songsArr().size();
}

// The page opened on a group, from showContent to its first row's songs
// and to all rows loaded; inspect sees the loaded page before it goes.
Figures runPage(Window& window, int groupType, const QString& uuid, const QString& playlistName = {},
                const std::function<void(QVMusicDetailViewController&)>& inspect = {})
{
    auto page = OBLViewController::make<QVMusicDetailViewController>();
    window.layout()->addWidget(page->view());
    spinUntil([&] { return page->view()->isVisible(); });
    auto group = std::make_shared<QVMusicGroupContent>();
    group->setGroupType(groupType);
    group->setUuid(uuid);
    group->setRootUUID(uuid);
    group->setMusicPlaylist(playlistName);
    auto source = std::make_shared<QVMusicDetailCVDataSource>();
    source->setMusicContent(group);

    Figures figures;
    const Clock::time_point started = Clock::now();
    page->showContent(source, uuid);
    const DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
    bool first = false;
    bool shown = false;
    spinUntil([&] {
        QVMusicDetailCellViewController* top = page->cellAtRow(0);
        if (!shown && top) {
            figures.shownMs = msSince(started);
            shown = true;
        }
        if (!first && top && tableLoaded(top) && !top->songsArr().isEmpty()) {
            figures.firstMs = msSince(started);
            first = true;
        }
        if (!first || source->status() != 2 || page->registeredCellCount() == 0 || page->isFirstShow()
            || waterfall->contentArray().size() != source->albumContents().size())
            return false;
        for (int row = 0; row < page->registeredCellCount() + 8; ++row) {
            QVMusicDetailCellViewController* cell = page->cellAtRow(row);
            if (cell && !tableLoaded(cell))
                return false;
        }
        return true;
    });
    figures.allMs = msSince(started);
    figures.rows = int(source->albumContents().size());
    for (int row = 0; row < page->registeredCellCount() + 8; ++row) {
        if (QVMusicDetailCellViewController* cell = page->cellAtRow(row))
            figures.songs += int(cell->songsArr().size());
    }
    if (inspect)
        inspect(*page);
    page->view()->hide();
    page->releaseViewFromParent();
    return figures;
}

// Steps a statement to its end, every column read into a QString.
Figures stepAll(sqlite3_stmt* select, Clock::time_point started)
{
    Figures figures;
    const int columns = sqlite3_column_count(select);
    qsizetype characters = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                                                    sqlite3_column_bytes(select, column));
            characters += value.size();
        }
        if (figures.songs++ == 0)
            figures.firstMs = msSince(started);
    }
    figures.allMs = msSince(started);
    benchmark::DoNotOptimize(characters);
    return figures;
}

const char* const kSongColumns = "m.mediaID, m.mediaName, m.mediaAlbum, m.mediaArtist, m.mediaGenre, "
                                 "m.mediaTrackNumber, m.mediaDuration, m.mediaThumbnail, m.mediaReleaseDate, "
                                 "m.mediaPath, m.mediaSize";

// The group's songs in one SELECT ordered by album, as the page shows them;
// with songsInView, what the page shows of them: its rows (one per album,
// the group's albums in one SELECT) and the first songsInView songs, those
// of the rows in view.
Figures runBareGroup(const QString& field, const QString& value, int songsInView = 0)
{
    const Clock::time_point started = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath().toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray songClass = musicbench::kSongClass.toUtf8();
    const QByteArray wanted = value.toUtf8();
    const QByteArray deleted = ('%' + PCCoreDataMgr::softDeleteMark).toUtf8();
    const auto run = [&](const QString& columns, const QString& tail) {
        const QByteArray sql = QStringLiteral("SELECT %1 FROM MediaFile m WHERE m.mediaClass = ? AND m.%2 = ? "
                                              "AND m.mediaRootID NOT LIKE ? %3")
                                   .arg(columns, field, tail)
                                   .toUtf8();
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
        sqlite3_bind_text(select, 1, songClass.constData(), int(songClass.size()), SQLITE_STATIC);
        sqlite3_bind_text(select, 2, wanted.constData(), int(wanted.size()), SQLITE_STATIC);
        sqlite3_bind_text(select, 3, deleted.constData(), int(deleted.size()), SQLITE_STATIC);
        Figures figures = stepAll(select, started);
        sqlite3_finalize(select);
        return figures;
    };
    const QString songOrder = QStringLiteral("ORDER BY m.mediaAlbum COLLATE NOCASE, m.mediaTrackNumber, "
                                             "m.mediaName COLLATE NOCASE");
    Figures figures;
    if (songsInView > 0) {
        const Figures rows = run(QStringLiteral("m.mediaAlbum, COUNT(*)"),
                                 QStringLiteral("GROUP BY m.mediaAlbum COLLATE NOCASE ORDER BY m.mediaAlbum COLLATE NOCASE"));
        figures = run(QLatin1String(kSongColumns), songOrder + QStringLiteral(" LIMIT %1").arg(songsInView));
        figures.rows = rows.songs;
        figures.firstMs = rows.firstMs;
    } else {
        figures = run(QLatin1String(kSongColumns), songOrder);
    }
    sqlite3_close_v2(db);
    return figures;
}

// The playlist's members in order, joined with their records and their
// localDevice rows.
Figures runBarePlaylist()
{
    const Clock::time_point started = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath().toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto attach = [db](const QString& file, const char* as) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, (QByteArray("ATTACH DATABASE ? AS ") + as).constData(), -1, &statement, nullptr);
        const QByteArray path = file.toUtf8();
        sqlite3_bind_text(statement, 1, path.constData(), int(path.size()), SQLITE_STATIC);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    };
    attach(PCMediaDatabase::sharedPCMediaDatabase()->databasePath(), "media");
    attach(library().database->databasePath(), "phone");
    const QByteArray sql = QStringLiteral("SELECT %1, l.deviceFilePath FROM media.musicPlaylistIDs p "
                                          "JOIN MediaFile m ON m.mediaID = p.musicID "
                                          "LEFT JOIN phone.localDevice l ON l.localFileID = m.mediaID "
                                          "WHERE p.playlistID = ? ORDER BY p.rowid")
                               .arg(QLatin1String(kSongColumns))
                               .toUtf8();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    const QByteArray id = kPlaylistID.toUtf8();
    sqlite3_bind_text(select, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    Figures figures = stepAll(select, started);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return figures;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Rounds
{
    QList<Figures> ours;
    QList<Figures> bare;
    double oursShown() const { return pick(ours, &Figures::shownMs); }
    double oursFirst() const { return pick(ours, &Figures::firstMs); }
    double oursAll() const { return pick(ours, &Figures::allMs); }
    double bareFirst() const { return pick(bare, &Figures::firstMs); }
    double bareAll() const { return pick(bare, &Figures::allMs); }
    static double pick(const QList<Figures>& rounds, double Figures::*field)
    {
        QList<double> values;
        for (const Figures& figures : rounds)
            values.append(figures.*field);
        return median(values);
    }
};

// The shell the page lives in: the main view controller holding the tab
// bar with the shared library lists, away from the real debug bridge.
class Shell
{
public:
    Shell()
    {
        library();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        m_tabBar = OBLViewController::make<QVMainTabBarViewController>();
        m_tabBar->view();
        QVMainViewController::sharedQVMainViewController()->setLeftOrTopVC(m_tabBar);
    }
    ~Shell()
    {
        QVMainViewController::sharedQVMainViewController()->setLeftOrTopVC(nullptr);
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

private:
    std::shared_ptr<QVMainTabBarViewController> m_tabBar;
};

void report(benchmark::State& state, const char* label, const Rounds& rounds)
{
    const Figures& last = rounds.ours.last();
    state.counters["ratio"] = rounds.bareAll() / rounds.oursAll();
    state.counters["first_ratio"] = rounds.bareFirst() / rounds.oursFirst();
    state.counters["shown_ratio"] = rounds.bareFirst() / rounds.oursShown();
    state.counters["shown_ms"] = rounds.oursShown();
    state.counters["first_ms"] = rounds.oursFirst();
    state.counters["all_ms"] = rounds.oursAll();
    state.counters["cold_all_ms"] = rounds.ours.first().allMs;
    state.counters["base_first_ms"] = rounds.bareFirst();
    state.counters["base_all_ms"] = rounds.bareAll();
    state.counters["rows"] = last.rows;
    state.counters["base_songs"] = rounds.bare.last().songs;
    state.counters["fill_ms"] = library().fillMs;
    std::printf("%s: first rows shown %.1f ms, their first track table loaded %.1f ms (bare first row %.1f ms, "
                "ratios %.2f and %.2f)\n",
                label, rounds.oursShown(), rounds.oursFirst(), rounds.bareFirst(), rounds.bareFirst() / rounds.oursShown(),
                rounds.bareFirst() / rounds.oursFirst());
    std::printf("%s: all rows %.1f ms (bare %.1f ms, ratio %.2f; goal >= 0.30); cold %.1f ms\n", label,
                rounds.oursAll(), rounds.bareAll(), rounds.bareAll() / rounds.oursAll(), rounds.ours.first().allMs);
    std::printf("%s: %d rows, %d songs in the tables in view, %d songs read bare\n", label, last.rows, last.songs,
                rounds.bare.last().songs);
    std::fflush(stdout);
}

// inView: the bare side reads what the page shows (its rows, and the songs
// of the rows in view, as many as the page's tables in view held in the
// round before), not every song of the group.
// Every round both sides must have read the group: ours all its rows, the
// bare side as many rows (in view) or all its songs.
void runGroup(benchmark::State& state, const char* label, int groupType, const QString& field, const QString& uuid,
              bool inView, int albums, int songs)
{
    Shell shell;
    Rounds rounds;
    for (auto _ : state) {
        Window window(kWindow);
        // A first page, untimed, gives the songs in view for the first round.
        int songsInView = inView ? std::max(1, runPage(window, groupType, uuid).songs) : 0;
        for (int round = 0; round < kRounds; ++round) {
            rounds.bare.append(runBareGroup(field, uuid, songsInView));
            rounds.ours.append(runPage(window, groupType, uuid));
            const Figures& bare = rounds.bare.last();
            const Figures& ours = rounds.ours.last();
            const bool done = inView ? orbilo_bench::sameWork(state, "rows of the group", ours.rows, bare.rows, albums)
                                           && orbilo_bench::workDone(state, bare.songs == songsInView && ours.songs > 0,
                                                                     "songs in view read bare and shown")
                                     : orbilo_bench::sameWork(state, "rows of the group", ours.rows, albums, albums)
                                           && orbilo_bench::sameWork(state, "songs of the group read bare", bare.songs,
                                                                     songs, songs);
            if (!done)
                return;
            if (inView)
                songsInView = std::max(1, ours.songs);
        }
    }
    report(state, label, rounds);
}

void BM_GenrePage(benchmark::State& state)
{
    runGroup(state, "genre (20000 songs, 3000 albums)", QVMusicGroupContent::TypeGenre, QStringLiteral("mediaGenre"),
             kGenre, true, kGenreAlbums, kGenreSongs);
}

void BM_ArtistPage(benchmark::State& state)
{
    runGroup(state, "artist (200 albums x 10 songs)", QVMusicGroupContent::TypeArtist, QStringLiteral("mediaArtist"),
             kArtist, false, kArtistAlbums, kArtistSongs);
}

void BM_PlaylistPage(benchmark::State& state)
{
    Shell shell;
    Rounds rounds;
    QList<int> statements, mappingQueries, onPhone;
    for (auto _ : state) {
        Window window(kWindow);
        for (int round = 0; round < kRounds; ++round) {
            rounds.bare.append(runBarePlaylist());
            std::atomic<int> traced{0};
            library().database->setStatementTrace([&traced](const QString&) { ++traced; });
            int mapping = -1, shown = 0;
            rounds.ours.append(runPage(window, QVMusicGroupContent::TypePlaylist, kPlaylistID, kPlaylistName,
                                       [&](QVMusicDetailViewController& page) {
                                           QVMusicDetailCellViewController* cell = page.cellAtRow(0);
                                           if (!cell || !cell->mlTVDataSource())
                                               return;
                                           mapping = cell->mlTVDataSource()->lastMappingQueryCount();
                                           for (const PCMusicContentPtr& song : cell->songsArr())
                                               shown += song->musicMapStatus() == 1 ? 1 : 0;
                                       }));
            library().database->setStatementTrace({});
            statements.append(traced.load());
            mappingQueries.append(mapping);
            onPhone.append(shown);
        }
    }
    report(state, "playlist (1000 songs, phone copy)", rounds);
    state.counters["sync_db_statements"] = statements.last();
    state.counters["mapping_queries"] = mappingQueries.last();
    state.counters["on_phone"] = onPhone.last();
    state.counters["expected_on_phone"] = library().membersOnPhone;
    std::printf("playlist: track table full load %.1f ms (bare %.1f ms, ratio %.2f); cold %.1f ms\n",
                rounds.oursAll(), rounds.bareAll(), rounds.bareAll() / rounds.oursAll(), rounds.ours.first().allMs);
    std::printf("playlist: sync-database statements during the load %d (the track table's mapping counted %d)\n",
                statements.last(), mappingQueries.last());
    std::printf("playlist: %d songs shown on the phone of %d in the copy\n", onPhone.last(), library().membersOnPhone);
    std::fflush(stdout);
}

BENCHMARK(BM_GenrePage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtistPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaylistPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
