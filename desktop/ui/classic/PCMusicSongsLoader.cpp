#include "PCMusicSongsLoader.h"

#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QList>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>

// What the load's two threads share: the reader hands pages of records to
// the builder and takes the built pages' records back to free them itself,
// so that the two threads never free each other's allocations (which makes
// them wait on each other in the allocator).
struct PCMusicSongsLoader::Pipe
{
    std::mutex lock;
    std::condition_variable changed;
    QList<QList<PCMediaFilePtr>> pages;
    QList<QList<PCMediaFilePtr>> spent;
    bool ended = false;
    bool cancelled = false;
};

namespace {

void readPages(PCMusicSongsLoader::Pipe& pipe)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(
        VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
    qint64 lastKey = 0;
    for (bool last = false; !last;) {
        QList<QList<PCMediaFilePtr>> spent;
        {
            const std::scoped_lock locked(pipe.lock);
            if (pipe.cancelled)
                break;
            spent.swap(pipe.spent);
        }
        spent.clear();
        QList<PCMediaFilePtr> files = store->fetchMediaFilesAfterKey(
            songs, lastKey, QVMusicUniversalDataSource::musicPageSize, lastKey, PCMusicContent::mediaFileKeys());
        last = files.size() < QVMusicUniversalDataSource::musicPageSize;
        {
            const std::scoped_lock locked(pipe.lock);
            pipe.pages.append(std::move(files));
        }
        pipe.changed.notify_all();
    }
    {
        const std::scoped_lock locked(pipe.lock);
        pipe.ended = true;
    }
    pipe.changed.notify_all();
}

} // namespace

void PCMusicSongsLoader::pushSortedRun(QList<PCMusicContentList>& runs, PCMusicContentList run, const Less& less,
                                       bool collapse)
{
    runs.append(std::move(run));
    while (runs.size() >= 2 && (collapse || runs.at(runs.size() - 2).size() <= runs.last().size())) {
        PCMusicContentList later = runs.takeLast();
        PCMusicContentList earlier = runs.takeLast();
        PCMusicContentList merged;
        merged.reserve(earlier.size() + later.size());
        // Equal songs are taken from the earlier run first: stable.
        std::merge(std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()),
                   std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()),
                   std::back_inserter(merged), less);
        runs.append(std::move(merged));
    }
}

bool PCMusicSongsLoader::cancel()
{
    ++m_generation;
    const bool dropped = m_loading;
    m_loading = false;
    if (m_pipe) {
        {
            const std::scoped_lock locked(m_pipe->lock);
            m_pipe->cancelled = true;
        }
        m_pipe->changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    m_pipe.reset();
    return dropped;
}

void PCMusicSongsLoader::load(QObject* context, Prepare prepare, Less less, Done done)
{
    cancel();
    const quint64 generation = ++m_generation;
    m_loading = true;
    const auto pipe = std::make_shared<Pipe>();
    m_pipe = pipe;
    const QPointer<QObject> receiver(context);
    m_thread = std::thread([this, receiver, generation, pipe, prepare = std::move(prepare), less = std::move(less),
                            done = std::move(done)] {
        std::thread reader([pipe] { readPages(*pipe); });
        QList<PCMusicContentList> runs;
        for (;;) {
            QList<PCMediaFilePtr> files;
            bool last = false;
            {
                std::unique_lock locked(pipe->lock);
                pipe->changed.wait(locked, [&pipe] { return pipe->cancelled || pipe->ended || !pipe->pages.isEmpty(); });
                if (pipe->cancelled)
                    break;
                if (!pipe->pages.isEmpty())
                    files = pipe->pages.takeFirst();
                last = pipe->pages.isEmpty() && pipe->ended;
            }
            PCMusicContentList songs;
            songs.reserve(files.size());
            for (const PCMediaFilePtr& file : std::as_const(files)) {
                PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
                if (prepare)
                    prepare(*song);
                songs.append(std::move(song));
            }
            if (!last) {
                const std::scoped_lock locked(pipe->lock);
                pipe->spent.append(std::move(files));
            }
            if (less) {
                std::stable_sort(songs.begin(), songs.end(), less);
                pushSortedRun(runs, std::move(songs), less, last);
            } else {
                runs.append(std::move(songs));
            }
            if (last)
                break;
        }
        reader.join();
        if (m_generation.load() != generation)
            return;
        // One run when sorted; the pages in their order when not.
        PCMusicContentList loaded;
        for (PCMusicContentList& run : runs) {
            if (loaded.isEmpty())
                loaded = std::move(run);
            else
                loaded.append(std::move(run));
        }
        runs.clear();
        OBLMainThread::async([this, receiver, generation, done, loaded = std::move(loaded)]() mutable {
            // A load dropped after it posted hands nothing over; the
            // loader lives as long as its context's owner.
            if (!receiver || m_generation.load() != generation)
                return;
            if (m_thread.joinable())
                m_thread.join();
            m_pipe.reset();
            m_loading = false;
            done(std::move(loaded));
        });
    });
}
