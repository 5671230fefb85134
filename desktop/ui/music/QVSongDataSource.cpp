#include "QVSongDataSource.h"

#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLOperationQueue.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMusicPlayerControl.h"
#include "PCTextColours.h"
#include "QVCVDataSourceDelegate.h"
#include "QVTableView.h"
#include "QVThumbnailCache.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSet>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// The application's highlight colour marks the playing song's texts.
const QColor kPlayingTextColor = PCTextColours::blue();

QString playingMusicID()
{
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    return playing ? playing->musicUUID() : QString();
}

} // namespace

QVSongDataSource::QVSongDataSource()
    : m_statusQueue(std::make_unique<OBLOperationQueue>()), m_alive(std::make_shared<std::atomic<bool>>(true))
{
    m_statusQueue->setMaxConcurrentOperationCount(1);
}

QVSongDataSource::~QVSongDataSource()
{
    m_alive->store(false);
    if (const auto shared = universalDS())
        shared->setCancel(true);
    stopQueries();
    m_statusQueue->cancelAllOperations();
    m_statusQueue->waitUntilAllOperationsAreFinished();
}

std::optional<PCMusicContentList> QVSongDataSource::musicContents() const
{
    const std::scoped_lock lock(m_contentsLock);
    return m_musicContents;
}

void QVSongDataSource::setMusicContents(std::optional<PCMusicContentList> songs)
{
    const std::scoped_lock lock(m_contentsLock);
    m_musicContents = std::move(songs);
}

qsizetype QVSongDataSource::songCount() const
{
    const std::scoped_lock lock(m_contentsLock);
    return m_musicContents ? m_musicContents->size() : 0;
}

PCMusicContentPtr QVSongDataSource::songAtRow(int row) const
{
    const std::scoped_lock lock(m_contentsLock);
    if (!m_musicContents || row < 0 || row >= m_musicContents->size())
        return nullptr;
    return m_musicContents->at(row);
}

std::shared_ptr<QVMusicUniversalDataSource> QVSongDataSource::universalDS() const
{
    const std::scoped_lock lock(m_universalLock);
    return m_universalDS.lock();
}

void QVSongDataSource::setUniversalDS(std::weak_ptr<QVMusicUniversalDataSource> universalDS)
{
    const std::scoped_lock lock(m_universalLock);
    m_universalDS = std::move(universalDS);
}

// --- The table -----------------------------------------------------------------

int QVSongDataSource::numberOfRowsInTableView(QVTableView*)
{
    return static_cast<int>(songCount());
}

QString QVSongDataSource::indicatorImageName(int mapStatus)
{
    if (mapStatus == 1)
        return QStringLiteral("phone-green");
    if (mapStatus == 0)
        return QStringLiteral("phone-white");
    return {};
}

QVariant QVSongDataSource::tableViewObjectValue(QVTableView*, const QString& column, int row)
{
    const PCMusicContentPtr song = songAtRow(row);
    if (!song)
        return {};
    if (column == QLatin1String("PlayingImage"))
        return song->musicPlayingImage();
    if (column == QLatin1String("Indicator")) {
        const QString name = indicatorImageName(song->musicMapStatus());
        return name.isEmpty() ? QVariant() : QVariant(imageNamed_2(name));
    }
    if (column == QLatin1String("title"))
        return song->musicName();
    if (column == QLatin1String("albumName"))
        return song->musicAlbum();
    if (column == QLatin1String("artistName"))
        return song->musicArtist();
    if (column == QLatin1String("time"))
        return song->musicKeyword();
    return {};
}

void QVSongDataSource::tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem* cell, const QString& column,
                                                int row)
{
    const PCMusicContentPtr song = songAtRow(row);
    if (!song || !cell)
        return;
    const bool playing = !song->musicUUID().isEmpty() && song->musicUUID() == playingMusicID();
    const bool highlighted = cell->state & QStyle::State_Selected;
    QImage image;
    if (column == QLatin1String("PlayingImage")) {
        // Drawing changes the song only when its mark is out of date.
        if (song->musicPlayingImageName().isEmpty() == playing)
            song->updateMusicPlayingImage(playing, playing && highlighted);
        image = song->musicPlayingImage();
    } else if (column == QLatin1String("Indicator")) {
        const QString name = indicatorImageName(song->musicMapStatus());
        if (!name.isEmpty())
            image = imageNamed_2(name);
    }
    if (column == QLatin1String("PlayingImage") || column == QLatin1String("Indicator")) {
        QVTableView::showImageOnly(*cell, image);
        return;
    }
    const QColor color = highlighted ? QColor(Qt::white) : playing ? kPlayingTextColor : QColor(Qt::black);
    cell->palette.setColor(QPalette::Text, color);
    cell->palette.setColor(QPalette::HighlightedText, color);
    cell->displayAlignment =
        (column == QLatin1String("time") ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void QVSongDataSource::tableViewWillReload(QVTableView* table)
{
    // The rows go, but not the songs the selection centre holds: the page
    // selects them again once the rows are back.
    if (!table || !table->selectionModel())
        return;
    QItemSelectionModel* selection = table->selectionModel();
    const QSignalBlocker quiet(selection);
    selection->clearSelection();
}

std::optional<std::pair<QString, Qt::SortOrder>> QVSongDataSource::sortDescriptor(QVTableView* table)
{
    if (!table || !table->isSortingEnabled())
        return std::nullopt;
    const QHeaderView* header = table->horizontalHeader();
    const int section = header->sortIndicatorSection();
    if (section < 0)
        return std::nullopt;
    return std::make_pair(table->columnIdentifier(section), header->sortIndicatorOrder());
}

void QVSongDataSource::sortMusicContents(const QString& column, Qt::SortOrder order)
{
    using Less = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;
    Less less;
    const auto byText = [](const QString& (PCMusicContent::*field)() const) {
        return [field](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return QVMusicUniversalDataSource::caseInsensitiveLess(((*a).*field)(), ((*b).*field)());
        };
    };
    if (column == QLatin1String("title"))
        less = byText(&PCMusicContent::musicName);
    else if (column == QLatin1String("albumName"))
        less = byText(&PCMusicContent::musicAlbum);
    else if (column == QLatin1String("artistName"))
        less = byText(&PCMusicContent::musicArtist);
    else if (column == QLatin1String("time"))
        less = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return a->musicDuration() < b->musicDuration();
        };
    if (!less)
        return;
    const std::scoped_lock lock(m_contentsLock);
    if (!m_musicContents)
        return;
    // Sorted on a copy and swapped in: readers holding the old snapshot
    // keep it whole.
    PCMusicContentList sorted = *m_musicContents;
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(), less);
    else
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&less](const PCMusicContentPtr& a, const PCMusicContentPtr& b) { return less(b, a); });
    m_musicContents = std::move(sorted);
}

void QVSongDataSource::tableViewSortDescriptorsDidChange(QVTableView* table)
{
    const auto descriptor = sortDescriptor(table);
    if (!descriptor)
        return;
    sortMusicContents(descriptor->first, descriptor->second);
    if (table && table->model())
        table->viewport()->update();
}

// --- The query -------------------------------------------------------------------

void QVSongDataSource::query()
{
    QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
    runQuery([this] {
        if (queryCanceled())
            return false;
        queryAllSongs();
        if (dataSourceDelegate()) {
            OBLMainThread::async([this, alive = m_alive] {
                if (alive->load())
                    updateDateSourceInMainThread();
            });
        }
        return !queryCanceled();
    });
    if (queryCanceled())
        return;
    // Then the lists of the other groupings, so that switching is quick.
    queue()->addOperation([this] {
        if (queryCanceled())
            return;
        if (const auto shared = universalDS())
            shared->fillDataWithCVDS(nullptr, this);
    });
}

void QVSongDataSource::cancelQuery()
{
    flagQueryCanceled();
    if (const auto shared = universalDS())
        shared->setCancel(true);
}

PCMusicContentList QVSongDataSource::queryAllSongs()
{
    {
        const std::scoped_lock lock(m_contentsLock);
        if (!m_musicContents)
            m_musicContents = PCMusicContentList();
    }
    const auto shared = universalDS();
    if (!shared)
        return {};
    const PCMusicContentList songs = shared->queryMusic(this, [this](const PCMusicContentList& builtSoFar) {
        if (!queryCanceled())
            setMusicContents(builtSoFar);
    });
    if (queryCanceled())
        return songs;
    // The statuses are read here, off the main thread, and given to the
    // songs there: the rows being drawn are never written from a worker.
    const auto pool = PCMapPool::sharedPCMapPool();
    QList<int> statuses;
    statuses.reserve(songs.size());
    for (const PCMusicContentPtr& song : songs)
        statuses.append(song->musicUUID().isEmpty() ? song->musicMapStatus()
                                                    : pool->fetchMusicMapStatus(song->musicUUID()));
    setMusicContents(songs);
    applyStatusesOnMainThread(songs, std::move(statuses), nullptr);
    return songs;
}

void QVSongDataSource::applyStatusesOnMainThread(const PCMusicContentList& songs, QList<int> statuses,
                                                 QPointer<QVTableView> table)
{
    OBLMainThread::async([songs, statuses = std::move(statuses), table] {
        const QString playing = playingMusicID();
        for (qsizetype i = 0; i < songs.size() && i < statuses.size(); ++i) {
            PCMusicContent& song = *songs[i];
            song.setMusicMapStatus(statuses[i]);
            song.updateMusicPlayingImage(!playing.isEmpty() && song.musicUUID() == playing, false);
        }
        if (table)
            table->viewport()->update();
    });
}

void QVSongDataSource::notifyQueryResultUpdated()
{
    tellObserver(&QVTableViewDataSourceObserver::queryResultUpdated);
}

void QVSongDataSource::notifyMusicRefreshed(const OBLNotification* notification)
{
    if (notification)
        query();
}

void QVSongDataSource::notifyMediaRefreshed(const OBLNotification* notification)
{
    if (notification)
        query();
}

void QVSongDataSource::notifySyncFinished(const OBLNotification* notification)
{
    if (notification)
        query();
}

void QVSongDataSource::notifyPatialMediaUpdated(const std::optional<PCPartialMapChange>& changes,
                                                QVTableView* table)
{
    const std::optional<PCMusicContentList> listed = musicContents();
    if (!listed)
        return;
    // Only the changed songs are asked for; by ID, as the songs match them.
    std::optional<QSet<QString>> changedIDs;
    if (changes) {
        changedIDs.emplace();
        const auto collect = [&](const QList<PCMapItem>& items) {
            for (const PCMapItem& item : items) {
                if (const auto* file = std::get_if<std::shared_ptr<PCMediaFile>>(&item)) {
                    if (*file)
                        changedIDs->insert((*file)->mediaID().value_or(QString()));
                } else if (const auto* song = std::get_if<std::shared_ptr<PCMusicContent>>(&item)) {
                    if (*song)
                        changedIDs->insert((*song)->musicUUID());
                }
            }
        };
        collect(changes->updateArray);
        collect(changes->relatedUpdateArray);
    }
    m_statusQueue->addOperation([songs = *listed, changedIDs, table = QPointer<QVTableView>(table)] {
        const auto pool = PCMapPool::sharedPCMapPool();
        PCMusicContentList changed;
        QList<int> statuses;
        for (const PCMusicContentPtr& song : songs) {
            if (changedIDs && !changedIDs->contains(song->musicUUID()))
                continue;
            changed.append(song);
            statuses.append(pool->fetchMusicMapStatus(song->musicUUID()));
        }
        applyStatusesOnMainThread(changed, std::move(statuses), table);
    });
}

void QVSongDataSource::waitForStatusRefreshes()
{
    m_statusQueue->waitUntilAllOperationsAreFinished();
}

void QVSongDataSource::initMusicPlayingImage(PCMusicContent& song)
{
    const QString playing = playingMusicID();
    song.updateMusicPlayingImage(!playing.isEmpty() && song.musicUUID() == playing, false);
}

void QVSongDataSource::updateDateSourceInMainThread()
{
    if (QVCVDataSourceDelegate* delegate = dataSourceDelegate())
        delegate->updateDataSource(static_cast<QVTableViewDataSoure*>(this));
}
