#pragma once
// The songs view's and the song table's reading of every library song: on a
// thread of the loader's own, in key-ordered pages of the music pages' size,
// each song built and prepared there and the list sorted there, while no
// other thread knows the songs; the list then goes to the main thread in
// one hop. A large library never holds the window.
//
// One load at a time: a new load, cancel and the destructor drop a running
// one (it stops at its next page and hands nothing over) and join its
// thread.
#include "PCMusicContent.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <thread>

class PCMusicSongsLoader
{
public:
    using Less = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;
    // On the loader's thread, for each new song.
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

private:
    std::thread m_thread;
    std::atomic<quint64> m_generation{0};
    bool m_loading = false;
};
