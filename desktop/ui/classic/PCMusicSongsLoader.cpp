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
#include <limits>
#include <mutex>
#include <vector>

// What the load's threads share. The readers each read a range of keys,
// build and prepare each page's songs and sort the page, so that a page's
// records are freed by the thread that made them; the builder merges the
// sorted pages range by range, in key order.
struct PCMusicSongsLoader::Pipe
{
    struct Range
    {
        qint64 afterKey = 0;
        qint64 upToKey = 0;
        QList<PCMusicContentList> pages;
        bool ended = false;
    };
    std::mutex lock;
    std::condition_variable changed;
    QList<Range> ranges;
    bool cancelled = false;
};

namespace {

// Reading the store is the longest part of a load: two readers, each on
// half of the keys; the last range is open, as a single reader's would be.
constexpr int kReaders = 2;

void readPages(PCMusicSongsLoader::Pipe& pipe, qsizetype rangeIndex, const PCMusicSongsLoader::Prepare& prepare,
               const PCMusicSongsLoader::Less& less)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(
        VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
    qint64 lastKey = 0;
    qint64 upToKey = 0;
    {
        const std::scoped_lock locked(pipe.lock);
        lastKey = pipe.ranges.at(rangeIndex).afterKey;
        upToKey = pipe.ranges.at(rangeIndex).upToKey;
    }
    for (bool last = false; !last;) {
        {
            const std::scoped_lock locked(pipe.lock);
            if (pipe.cancelled)
                break;
        }
        const QList<PCMediaFilePtr> files = store->fetchMediaFilesInKeyRange(
            songs, lastKey, upToKey, QVMusicUniversalDataSource::musicPageSize, lastKey, PCMusicContent::mediaFileKeys());
        last = files.size() < QVMusicUniversalDataSource::musicPageSize;
        PCMusicContentList page;
        page.reserve(files.size());
        for (const PCMediaFilePtr& file : files) {
            PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
            if (prepare)
                prepare(*song);
            page.append(std::move(song));
        }
        if (less)
            std::stable_sort(page.begin(), page.end(), less);
        {
            const std::scoped_lock locked(pipe.lock);
            pipe.ranges[rangeIndex].pages.append(std::move(page));
        }
        pipe.changed.notify_all();
    }
    {
        const std::scoped_lock locked(pipe.lock);
        pipe.ranges[rangeIndex].ended = true;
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
    const qint64 largestKey = PCCoreDataMgr::sharedPCCoreDataMgr()->largestMediaFileKey();
    for (int reader = 0; reader < kReaders; ++reader) {
        Pipe::Range range;
        range.afterKey = largestKey / kReaders * reader;
        range.upToKey = reader + 1 < kReaders ? largestKey / kReaders * (reader + 1) : std::numeric_limits<qint64>::max();
        pipe->ranges.append(std::move(range));
    }
    m_pipe = pipe;
    const QPointer<QObject> receiver(context);
    m_thread = std::thread([this, receiver, generation, pipe, prepare = std::move(prepare), less = std::move(less),
                            done = std::move(done)] {
        std::vector<std::thread> readers;
        for (int reader = 0; reader < kReaders; ++reader)
            readers.emplace_back([pipe, reader, &prepare, &less] { readPages(*pipe, reader, prepare, less); });
        QList<PCMusicContentList> runs;
        qsizetype reading = 0;
        for (bool last = false; !last;) {
            PCMusicContentList page;
            {
                std::unique_lock locked(pipe->lock);
                pipe->changed.wait(locked, [&pipe, reading] {
                    const Pipe::Range& range = pipe->ranges.at(reading);
                    return pipe->cancelled || range.ended || !range.pages.isEmpty();
                });
                if (pipe->cancelled)
                    break;
                Pipe::Range& range = pipe->ranges[reading];
                if (!range.pages.isEmpty())
                    page = range.pages.takeFirst();
                if (range.pages.isEmpty() && range.ended)
                    ++reading;
                last = reading == pipe->ranges.size();
            }
            if (less)
                pushSortedRun(runs, std::move(page), less, last);
            else
                runs.append(std::move(page));
        }
        for (std::thread& reader : readers)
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
