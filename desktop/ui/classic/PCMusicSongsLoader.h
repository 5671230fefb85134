#pragma once
// The songs view's and the song table's reading of every library song, on
// threads of the loader's own: readers (one for every core but one, two to
// six) each read their share of the keys in key-ordered pages of the music
// pages' size, building, preparing and sorting each page's songs and
// merging the pages into one run of their range, while another thread
// merges the ranges' runs in key order; no other thread knows the songs. The list then goes to the main thread in
// one hop. A large library never holds the window.
//
// One load at a time: a new load, cancel and the destructor drop a running
// one (its threads stop at their next page and hand nothing over) and join
// its threads.
#include "PCMusicContent.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class PCMusicSongsLoader
{
public:
    // Called on several of the loader's threads at once.
    using Less = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;
    // On one of the loader's threads, for each new song; on several at
    // once.
    using Prepare = std::function<void(PCMusicContent&)>;
    // On the main thread, with the sorted songs.
    using Done = std::function<void(PCMusicContentList)>;

    PCMusicSongsLoader() = default;
    ~PCMusicSongsLoader() { cancel(); }
    PCMusicSongsLoader(const PCMusicSongsLoader&) = delete;
    PCMusicSongsLoader& operator=(const PCMusicSongsLoader&) = delete;

    // done reaches the main thread through context, and not once context
    // is gone. Main thread only.
    void load(QObject* context, Prepare prepare, Less less, Done done);
    // Whether a running load was dropped.
    bool cancel();
    bool isLoading() const { return m_loading; }

    // Adds a sorted run to sorted runs of songs; runs of like sizes are
    // merged as they come, as a binary counter counts, so that every song
    // takes part in few merges. With collapse everything ends in one run.
    // Equal songs keep the order of their runs: merging pages sorted
    // stably, in the order they were read, gives what one stable sort of
    // all of them gives.
    static void pushSortedRun(QList<PCMusicContentList>& runs, PCMusicContentList run, const Less& less,
                              bool collapse);
    // A page's on-phone statuses, set from one look at the phone and the
    // state pool; ids is the caller's list, kept for its room.
    static void setPageMapStatuses(const PCMusicContentList& page, QStringList& ids);
    // Two sorted runs merged, equal songs of the earlier run first; from
    // kMergeInTwo songs on, the two halves of the result on two threads.
    static PCMusicContentList mergeRuns(PCMusicContentList earlier, PCMusicContentList later, const Less& less);
    static constexpr qsizetype kMergeInTwo = 8192;
    // How many readers a load runs side by side, and the key ranges they
    // read (after first, up to second), in key order; the last is open.
    static int readerCount();
    static QList<std::pair<qint64, qint64>> keyRanges(qint64 largestKey);

    struct Pipe;

private:
    std::thread m_thread;
    std::shared_ptr<Pipe> m_pipe;
    std::atomic<quint64> m_generation{0};
    bool m_loading = false;
};
