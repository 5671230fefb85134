#include "PCMusicSongsLoader.h"

#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <algorithm>

bool PCMusicSongsLoader::cancel()
{
    ++m_generation;
    const bool dropped = m_loading;
    m_loading = false;
    if (m_thread.joinable())
        m_thread.join();
    return dropped;
}

void PCMusicSongsLoader::load(QObject* context, Prepare prepare, Less less, Done done)
{
    cancel();
    const quint64 generation = ++m_generation;
    m_loading = true;
    const QPointer<QObject> receiver(context);
    m_thread = std::thread([this, receiver, generation, prepare = std::move(prepare), less = std::move(less),
                            done = std::move(done)] {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const VLPredicate songs = PCCoreDataMgr::getMediaFileCoumpoundPredicate(
            VLPredicate::equal(QStringLiteral("mediaClass"), QVMusicUniversalDataSource::musicTrackClass));
        PCMusicContentList loaded;
        qint64 lastKey = 0;
        for (;;) {
            if (m_generation.load() != generation)
                return;
            const QList<PCMediaFilePtr> files = store->fetchMediaFilesAfterKey(
                songs, lastKey, QVMusicUniversalDataSource::musicPageSize, lastKey, PCMusicContent::mediaFileKeys());
            for (const PCMediaFilePtr& file : files) {
                PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
                if (prepare)
                    prepare(*song);
                loaded.append(std::move(song));
            }
            if (files.size() < QVMusicUniversalDataSource::musicPageSize)
                break;
        }
        if (less)
            std::stable_sort(loaded.begin(), loaded.end(), less);
        OBLMainThread::async([this, receiver, generation, done, loaded = std::move(loaded)]() mutable {
            // A load dropped after it posted hands nothing over; the
            // loader lives as long as its context's owner.
            if (!receiver || m_generation.load() != generation)
                return;
            if (m_thread.joinable())
                m_thread.join();
            m_loading = false;
            done(std::move(loaded));
        });
    });
}
