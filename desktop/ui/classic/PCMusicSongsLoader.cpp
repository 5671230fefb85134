#include "PCMusicSongsLoader.h"

#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QList>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

// What the load's threads share. The readers each read a range of keys,
// build and prepare each page's songs straight from the store's fields,
// sort the page and merge it into the range's run; the builder merges the
// ranges' runs in key order.
struct PCMusicSongsLoader::Pipe
{
    struct Range
    {
        qint64 afterKey = 0;
        qint64 upToKey = 0;
        // Sorted: the range's one run; unsorted: its pages in key order.
        QList<PCMusicContentList> pages;
        bool ended = false;
    };
    std::mutex lock;
    std::condition_variable changed;
    QList<Range> ranges;
    bool cancelled = false;
};

// Reading the store is the longest part of a load: a reader for every core
// but the one the window keeps, two to six, each on its share of the keys;
// the last range is open, as a single reader's would be. (One reader per two
// cores left half of a small machine idle while the list waited.)
int PCMusicSongsLoader::readerCount()
{
    return std::clamp(QThread::idealThreadCount() - 1, 2, 6);
}

QList<std::pair<qint64, qint64>> PCMusicSongsLoader::keyRanges(qint64 largestKey)
{
    const int readers = readerCount();
    QList<std::pair<qint64, qint64>> ranges;
    for (int reader = 0; reader < readers; ++reader)
        ranges.append({largestKey / readers * reader, reader + 1 < readers ? largestKey / readers * (reader + 1)
                                                                           : std::numeric_limits<qint64>::max()});
    return ranges;
}

namespace {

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
    // Sorted, the range's pages are merged here as they come, so that the
    // ranges are merged in parallel and only their runs are left to merge.
    QList<PCMusicContentList> runs;
    // An album's, artist's or genre's name is made once for all the range's
    // songs that carry it.
    VLTextCache texts;
    QStringList pageIDs;
    bool cancelled = false;
    for (bool last = false; !last;) {
        {
            const std::scoped_lock locked(pipe.lock);
            cancelled = pipe.cancelled;
        }
        if (cancelled)
            break;
        PCMusicContentList page;
        page.reserve(QVMusicUniversalDataSource::musicPageSize);
        const int read = store->readMediaFieldsInKeyRange(
            songs, lastKey, upToKey, QVMusicUniversalDataSource::musicPageSize, lastKey, PCMusicContent::mediaFileKeys(),
            [&page, &prepare](PCMediaFields& fields) {
                PCMusicContentPtr song = PCMusicContent::initWithMediaFieldsLeavingMapStatus(std::move(fields));
                if (prepare)
                    prepare(*song);
                page.append(std::move(song));
            },
            &texts);
        last = read < QVMusicUniversalDataSource::musicPageSize;
        PCMusicSongsLoader::setPageMapStatuses(page, pageIDs);
        if (less) {
            std::stable_sort(page.begin(), page.end(), less);
            PCMusicSongsLoader::pushSortedRun(runs, std::move(page), less, last);
        } else {
            runs.append(std::move(page));
        }
    }
    {
        const std::scoped_lock locked(pipe.lock);
        if (!cancelled)
            pipe.ranges[rangeIndex].pages = std::move(runs);
        pipe.ranges[rangeIndex].ended = true;
    }
    pipe.changed.notify_all();
}

} // namespace

PCMusicContentList PCMusicSongsLoader::mergeRuns(PCMusicContentList earlier, PCMusicContentList later, const Less& less)
{
    const qsizetype a = earlier.size();
    const qsizetype b = later.size();
    PCMusicContentList merged(a + b);
    PCMusicContentPtr* out = merged.data();
    auto* left = earlier.data();
    auto* right = later.data();
    const auto mergeRange = [&less, out](PCMusicContentPtr* l, PCMusicContentPtr* lEnd, PCMusicContentPtr* r,
                                         PCMusicContentPtr* rEnd, qsizetype at) {
        // Equal songs are taken from the earlier run first: stable.
        std::merge(std::make_move_iterator(l), std::make_move_iterator(lEnd), std::make_move_iterator(r),
                   std::make_move_iterator(rEnd), out + at, less);
    };
    if (a + b < kMergeInTwo) {
        mergeRange(left, left + a, right, right + b, 0);
        return merged;
    }
    // The first half of the result takes i songs of the earlier run and
    // k - i of the later one: the least i for which the earlier run's song
    // i no longer goes before the later run's song k - i - 1.
    const qsizetype k = (a + b) / 2;
    qsizetype low = std::max<qsizetype>(0, k - b);
    qsizetype high = std::min(a, k);
    while (low < high) {
        const qsizetype i = low + (high - low) / 2;
        const qsizetype j = k - i;
        if (j > 0 && i < a && !less(right[j - 1], left[i]))
            low = i + 1;
        else
            high = i;
    }
    const qsizetype i = low;
    const qsizetype j = k - i;
    std::thread secondHalf([&] { mergeRange(left + i, left + a, right + j, right + b, k); });
    mergeRange(left, left + i, right, right + j, 0);
    secondHalf.join();
    return merged;
}

void PCMusicSongsLoader::setPageMapStatuses(const PCMusicContentList& page, QStringList& ids)
{
    ids.clear();
    for (const PCMusicContentPtr& song : page)
        ids.append(song->musicUUID());
    const QList<int> statuses = PCMapPool::sharedPCMapPool()->fetchMusicMapStatuses(ids);
    for (qsizetype at = 0; at < page.size(); ++at)
        page[at]->setMusicMapStatus(statuses.at(at));
}

void PCMusicSongsLoader::pushSortedRun(QList<PCMusicContentList>& runs, PCMusicContentList run, const Less& less,
                                       bool collapse)
{
    runs.append(std::move(run));
    while (runs.size() >= 2 && (collapse || runs.at(runs.size() - 2).size() <= runs.last().size())) {
        PCMusicContentList later = runs.takeLast();
        PCMusicContentList earlier = runs.takeLast();
        runs.append(mergeRuns(std::move(earlier), std::move(later), less));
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
    for (const auto& [afterKey, upToKey] : keyRanges(largestKey)) {
        Pipe::Range range;
        range.afterKey = afterKey;
        range.upToKey = upToKey;
        pipe->ranges.append(std::move(range));
    }
    m_pipe = pipe;
    const QPointer<QObject> receiver(context);
    m_thread = std::thread([this, receiver, generation, pipe, prepare = std::move(prepare), less = std::move(less),
                            done = std::move(done)] {
        std::vector<std::thread> readers;
        const qsizetype ranges = pipe->ranges.size();
        for (qsizetype reader = 0; reader < ranges; ++reader)
            readers.emplace_back([pipe, reader, &prepare, &less] { readPages(*pipe, reader, prepare, less); });
        // The ranges' runs in key order: equal songs of an earlier range
        // come first.
        QList<PCMusicContentList> runs;
        for (qsizetype reading = 0; reading < ranges; ++reading) {
            QList<PCMusicContentList> rangeRuns;
            {
                std::unique_lock locked(pipe->lock);
                pipe->changed.wait(locked, [&pipe, reading] {
                    return pipe->cancelled || pipe->ranges.at(reading).ended;
                });
                if (pipe->cancelled)
                    break;
                rangeRuns = std::move(pipe->ranges[reading].pages);
            }
            for (PCMusicContentList& run : rangeRuns) {
                if (less)
                    pushSortedRun(runs, std::move(run), less, reading + 1 == ranges);
                else
                    runs.append(std::move(run));
            }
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
