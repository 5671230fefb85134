// The older window's playlist page reordering a playlist of 5,000 songs:
// 100 selected rows dragged to the top while a search is in force, beside
// a bare std::stable_partition of the same IDs plus one write of the member
// list, in the same run, offscreen.
//
// Ours: moveSongs with the dragged songs' IDs (what a drop does): the move
// over the whole content, the rows arranged again under the search, the
// moved rows selected and the order merged into the playlist collection.
// The baseline: the member IDs partitioned with the dragged ones first and
// the list written to the collection once.
// Counter: ratio = ours / bare (goal <= 3).
#include "MusicBenchLibrary.h"
#include "PCGroupContent.h"
#include "PCMediaDatabase.h"
#include "PCMusicContent.h"
#include "PCMusicSongsArrayController.h"
#include "PCPlaylistCollection.h"
#include "PCPlaylistDetailViewController.h"

#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kSongs = 5'000;
constexpr int kMoved = 100;
const QString kPlaylistID = QStringLiteral("BENCH-PLAYLIST");

struct Library
{
    QTemporaryDir home;
    QStringList members;
    Library()
    {
        musicbench::useHome(home.path());
        musicbench::writeSongs(0, kSongs, [](int i) {
            return musicbench::SongPlace{QStringLiteral("Album"), QStringLiteral("Artist"), QStringLiteral("Genre"),
                                         i + 1, 0};
        });
        PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(kPlaylistID, QStringLiteral("Bench"),
                                                                     PCMediaDatabase::defaultRootID, 0, {});
        for (int i = 0; i < kSongs; ++i)
            members.append(musicbench::songID(i));
        PCPlaylistCollection::sharedPCPlaylistCollection()->updateMusicArrayWithPlaylistCollection(kPlaylistID,
                                                                                                   members);
    }
};

Library& library()
{
    static Library shared;
    return shared;
}

// The search: a syllable about a third of the generated names hold.
const QString kSearch = QStringLiteral("ra");

double g_ours = 0;
double g_bare = 0;

void reportRatio(benchmark::State& state)
{
    if (g_ours > 0 && g_bare > 0)
        state.counters["ratio"] = g_ours / g_bare;
}

void BM_PageReorderUnderSearch(benchmark::State& state)
{
    Library& lib = library();
    auto page = OBLViewController::make<PCPlaylistDetailViewController>();
    page->view();
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(PCGroupContent::TypePlaylist);
    group->setGroupUUID(kPlaylistID);
    group->setGroupName(QStringLiteral("Bench"));
    group->setGroupMapStatus(-1);
    page->setGroupContent(group);
    page->loadGroup();
    page->searchMedia(kSearch);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PCMusicContentList& shown = page->musicArrayController()->arrangedObjects();
        // 100 rows spread over the shown list, below the top.
        QStringList dragged;
        const qsizetype step = std::max<qsizetype>(1, (shown.size() - 1) / kMoved);
        for (qsizetype i = 1; i < shown.size() && dragged.size() < kMoved; i += step)
            dragged.append(shown.at(i)->musicUUID());
        state.ResumeTiming();
        const auto started = musicbench::Clock::now();
        const bool moved = page->moveSongs(dragged, 0);
        total += musicbench::msSince(started);
        benchmark::DoNotOptimize(moved);
    }
    g_ours = total / double(state.iterations());
    state.counters["ms"] = g_ours;
    state.counters["shown"] = double(page->musicArrayController()->arrangedObjects().size());
    reportRatio(state);
    (void)lib;
}

void BM_BareStablePartition(benchmark::State& state)
{
    Library& lib = library();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QStringList members = collection->fetchMusicsFromPlaylistCollection(kPlaylistID);
        QSet<QString> dragged;
        const qsizetype step = members.size() / (3 * kMoved);
        for (qsizetype i = 1; i < members.size() && dragged.size() < kMoved; i += step)
            dragged.insert(members.at(i));
        state.ResumeTiming();
        const auto started = musicbench::Clock::now();
        std::stable_partition(members.begin(), members.end(),
                              [&dragged](const QString& id) { return dragged.contains(id); });
        collection->updateMusicArrayWithPlaylistCollection(kPlaylistID, members);
        total += musicbench::msSince(started);
    }
    g_bare = total / double(state.iterations());
    state.counters["ms"] = g_bare;
    (void)lib;
}

void BM_Ratio(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_ours);
    reportRatio(state);
    state.counters["goal"] = 3;
}

} // namespace

BENCHMARK(BM_BareStablePartition)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PageReorderUnderSearch)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Ratio)->Iterations(1);
