#include "QVMediaPlayerViewController.h"

#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicUniversalDataSource.h"

#include <QMutex>

#include <algorithm>

namespace {

QMutex g_providerLock;
QVMediaPlayerViewController::SongsProvider g_detailSongs;

} // namespace

void QVMediaPlayerViewController::stopMusicPlaying(bool)
{
    ++m_stops;
}

void QVMediaPlayerViewController::setMusicDetailSongsProvider(SongsProvider provider)
{
    const QMutexLocker lock(&g_providerLock);
    g_detailSongs = std::move(provider);
}

void QVMediaPlayerViewController::playMediaWithOrder(const QString& songID, const PCMusicContentList& allSongs)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    QVariantList selection;
    center->doAction([&](QVMediaSelectionCenter& c) {
        if (c.getSelectionCount() > 1)
            c.orderSelectedMediaAry();
        selection = c.getSelection();
    });
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (selection.size() > 1) {
        // The selected songs, found in the list, in the selection's order.
        PCMusicContentList chosen;
        for (const QVariant& item : selection) {
            const QString id = item.toMap().value(QStringLiteral("PC_Media_ID")).toString();
            const auto found = std::find_if(allSongs.begin(), allSongs.end(),
                                            [&](const PCMusicContentPtr& s) { return s && s->musicUUID() == id; });
            chosen.append(found != allSongs.end() ? *found : PCMusicContent::initWithDic(item.toMap()));
        }
        operation->playMusic(chosen, 0, false);
        return;
    }
    QString startID = songID;
    if (startID.isEmpty() && selection.size() == 1)
        startID = selection.first().toMap().value(QStringLiteral("PC_Media_ID")).toString();
    int start = 0;
    if (selection.size() == 1 && !startID.isEmpty()) {
        const auto found = std::find_if(allSongs.begin(), allSongs.end(),
                                        [&](const PCMusicContentPtr& s) { return s && s->musicUUID() == startID; });
        if (found != allSongs.end())
            start = int(found - allSongs.begin());
    }
    operation->playMusic(allSongs, start, false);
}

void QVMediaPlayerViewController::playMedia(const QString& songID, bool inMusicDetailVC)
{
    PCMusicContentList songs;
    if (inMusicDetailVC) {
        const QMutexLocker lock(&g_providerLock);
        if (g_detailSongs)
            songs = g_detailSongs();
    } else {
        for (const auto& file : PCMediaOperation::sharedPCMediaOperation()->getAllMusicMediaFile()) {
            if (file)
                songs.append(PCMusicContent::initWithMediaFile_3(*file));
        }
        std::stable_sort(songs.begin(), songs.end(), [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
        });
    }
    playMediaWithOrder(songID, songs);
}
