#include "QVMusicListTVDataSource.h"

#include "NSImage_Utility.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMusicPlayerControl.h"
#include "PCPlaylistCollection.h"
#include "PCTextColours.h"
#include "QVMusicDetailPlaylistMap.h"
#include "QVMusicDetailViewController.h"
#include "QVTableView.h"
#include "VLPredicate.h"

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

const QString kTrackListSongClass = QStringLiteral("object.item.audioItem.musicTrack");
const QColor kTrackListPlayingColor = PCTextColours::blue();

QString trackListPlayingID()
{
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    return playing ? playing->musicUUID() : QString();
}

QByteArray trackListNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
}

const char* trackListKindName(int groupType)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        return "artists";
    case QVMusicGroupContent::TypeGenre:
        return "genres";
    default:
        return "albums";
    }
}

} // namespace

QVMusicListTVDataSource::QVMusicListTVDataSource(QVMusicDetailPageStatePtr pageState)
    : m_pageState(std::move(pageState))
{
}

QVMusicListTVDataSource::~QVMusicListTVDataSource()
{
    // The query reads this object's members.
    stopQueries();
}

QVMusicGroupContentPtr QVMusicListTVDataSource::musicContent() const
{
    const std::scoped_lock lock(m_lock);
    return m_musicContent;
}

void QVMusicListTVDataSource::setMusicContent(QVMusicGroupContentPtr group)
{
    const std::scoped_lock lock(m_lock);
    m_musicContent = std::move(group);
}

PCMusicContentList QVMusicListTVDataSource::songsArr() const
{
    const std::scoped_lock lock(m_lock);
    return m_songsArr.value_or(PCMusicContentList());
}

bool QVMusicListTVDataSource::hasSongs() const
{
    const std::scoped_lock lock(m_lock);
    return m_songsArr.has_value();
}

PCMusicContentPtr QVMusicListTVDataSource::songAtRow(int row) const
{
    const std::scoped_lock lock(m_lock);
    if (!m_songsArr || row < 0 || row >= m_songsArr->size())
        return nullptr;
    return m_songsArr->at(row);
}

void QVMusicListTVDataSource::setSongsArr(PCMusicContentList songs)
{
    const std::scoped_lock lock(m_lock);
    m_songsArr = std::move(songs);
}

int QVMusicListTVDataSource::numberOfRowsInTableView(QVTableView*)
{
    const std::scoped_lock lock(m_lock);
    return m_songsArr ? int(m_songsArr->size()) : 0;
}

QString QVMusicListTVDataSource::indicatorImageName(int mapStatus)
{
    if (mapStatus == 1)
        return QStringLiteral("phone-green");
    if (mapStatus == 0)
        return QStringLiteral("phone-white");
    return {};
}

QImage QVMusicListTVDataSource::indicatorImage(int mapStatus)
{
    const QString name = indicatorImageName(mapStatus);
    if (name.isEmpty())
        return {};
    // Decoded once per table: every row's indicator is drawn from these, at
    // each paint.
    QImage& image = m_indicatorImages[mapStatus == 1 ? 1 : 0];
    if (image.isNull())
        image = imageNamed_2(name);
    return image;
}

QVariant QVMusicListTVDataSource::tableViewObjectValue(QVTableView*, const QString& column, int row)
{
    const PCMusicContentPtr song = songAtRow(row);
    if (!song)
        return {};
    if (column == QLatin1String("PlayingImage"))
        return song->musicPlayingImage();
    if (column == QLatin1String("TrackNumber"))
        return song->musicTrackNumber() < 0 ? QStringLiteral("-") : QString::number(song->musicTrackNumber());
    if (column == QLatin1String("MusicName"))
        return song->musicName();
    if (column == QLatin1String("MusicKeyword"))
        return song->musicKeyword();
    if (column == QLatin1String("Indicator")) {
        const QImage image = indicatorImage(song->musicMapStatus());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return {};
}

void QVMusicListTVDataSource::tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem* cell,
                                                       const QString& column, int row)
{
    const PCMusicContentPtr song = songAtRow(row);
    if (!song || !cell)
        return;
    const bool playing = !song->musicUUID().isEmpty() && song->musicUUID() == trackListPlayingID();
    const bool highlighted = cell->state & QStyle::State_Selected;
    if (column == QLatin1String("PlayingImage") || column == QLatin1String("Indicator")) {
        QImage image;
        if (column == QLatin1String("PlayingImage")) {
            if (song->musicPlayingImageName().isEmpty() == playing)
                song->updateMusicPlayingImage(playing, highlighted);
            image = song->musicPlayingImage();
        } else {
            image = indicatorImage(song->musicMapStatus());
        }
        QVTableView::showImageOnly(*cell, image);
        return;
    }
    const QColor color = highlighted ? QColor(Qt::white) : playing ? kTrackListPlayingColor : QColor(Qt::black);
    cell->palette.setColor(QPalette::Text, color);
    cell->palette.setColor(QPalette::HighlightedText, color);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (column == QLatin1String("MusicKeyword"))
        alignment = Qt::AlignRight;
    else if (column == QLatin1String("TrackNumber"))
        alignment = Qt::AlignHCenter;
    cell->displayAlignment = alignment | Qt::AlignVCenter;
}

QString QVMusicListTVDataSource::getSearchFilter() const
{
    return m_pageState ? m_pageState->searchFilter() : QString();
}

void QVMusicListTVDataSource::initMusicPlayingImage(PCMusicContent& song)
{
    const bool playing = !song.musicUUID().isEmpty() && song.musicUUID() == trackListPlayingID();
    song.updateMusicPlayingImage(playing, false);
}

void QVMusicListTVDataSource::query()
{
    runQuery([this] { return queryAllSongs(); });
}

void QVMusicListTVDataSource::publish(const PCMusicContentList& songs)
{
    {
        const std::scoped_lock lock(m_lock);
        m_songsArr = songs;
    }
    if (!queryCanceled())
        tellObserver(&QVTableViewDataSourceObserver::queryResultUpdated);
}

bool QVMusicListTVDataSource::queryAllSongs()
{
    {
        const std::scoped_lock lock(m_lock);
        if (!m_songsArr)
            m_songsArr = PCMusicContentList();
    }
    const QVMusicGroupContentPtr group = musicContent();
    PCMusicContentList songs;
    bool whole = true;
    if (group) {
        switch (group->groupType()) {
        case QVMusicGroupContent::TypeArtist:
        case QVMusicGroupContent::TypeAlbum:
        case QVMusicGroupContent::TypeGenre:
            whole = queryGroupSongs(songs, *group);
            break;
        case QVMusicGroupContent::TypePlaylist:
            whole = queryPlaylist(songs, *group);
            break;
        default:
            break;
        }
    }
    if (!whole)
        return false;
    const std::scoped_lock lock(m_lock);
    m_songsArr = songs;
    return true;
}

bool QVMusicListTVDataSource::queryGroupSongs(PCMusicContentList& songs, const QVMusicGroupContent& group)
{
    const int type = group.groupType();
    PCLogControl::outputLog("start load %s detail tableView:%s", trackListKindName(type), trackListNow().constData());
    if (type == QVMusicGroupContent::TypeGenre && group.uuid() == QLatin1String("Unknown album"))
        PCLogControl::outputLog("+++++");
    // The album's songs are paged through the album's index alone and the
    // artist's or genre's kept here: with the artist or genre in the
    // statement SQLite may read it through that index, every song of a
    // large genre for each page of each row.
    const VLPredicate predicate =
        VLPredicate::equal(QStringLiteral("mediaClass"), kTrackListSongClass) &&
        VLPredicate::equal(QStringLiteral("mediaAlbum"), type == QVMusicGroupContent::TypeAlbum ? group.rootUUID()
                                                                                                : group.uuid());
    const auto inGroup = [&](const PCMediaFile& file) {
        if (type == QVMusicGroupContent::TypeArtist)
            return file.mediaArtist() == group.rootUUID();
        if (type == QVMusicGroupContent::TypeGenre)
            return file.mediaGenre() == group.rootUUID();
        return true;
    };
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QString filter = getSearchFilter();
    const QList<VLSortDescriptor> order{{QStringLiteral("mediaTrackNumber"), true},
                                        {QStringLiteral("mediaName"), true}};
    // Each read asks for one song past its page: that song tells whether
    // another page follows, without counting the album's songs first.
    bool more = true;
    for (int page = 0; more; ++page) {
        if (queryCanceled())
            return false;
        QList<PCMediaFilePtr> files =
            store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate, order, kPageSize + 1,
                                   page * kPageSize);
        more = files.size() > kPageSize;
        if (more)
            files.removeLast();
        for (const PCMediaFilePtr& file : files) {
            if (queryCanceled())
                return false;
            if (!inGroup(*file))
                continue;
            if (!filter.isEmpty() && !file->mediaName().value_or(QString()).contains(filter, Qt::CaseInsensitive))
                continue;
            PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
            song->generateMusicKeyword(PCMusicContent::SortSongLength);
            initMusicPlayingImage(*song);
            // Select All is in force: the songs of rows shown after it join
            // the selection as they load (an album page shows its one row).
            if (type != QVMusicGroupContent::TypeAlbum && m_pageState && m_pageState->isKeyboardSelectAll())
                QVMusicDetailViewController::addSongIntoSelectCenter(*song, group);
            songs.append(song);
        }
        publish(songs);
    }
    PCLogControl::outputLog("end load %s detail tableView:%s", trackListKindName(type), trackListNow().constData());
    return true;
}

bool QVMusicListTVDataSource::queryPlaylist(PCMusicContentList& songs, const QVMusicGroupContent& group)
{
    PCLogControl::outputLog("start load playlist detail tableView:%s", trackListNow().constData());
    const int playlistStatus = PCMapPool::sharedPCMapPool()->fetchPlaylistMapStatus(group.rootUUID());
    const QVMusicDetailPlaylistMap map = QVMusicDetailPlaylistMap::isPlaylistMaped(group, playlistStatus);
    m_mappingQueries.store(map.databaseQueryCount());
    const QStringList members =
        PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(group.rootUUID());
    const QString filter = getSearchFilter();
    qsizetype threshold = kPageSize;
    for (qsizetype position = 0; position < members.size(); ++position) {
        if (queryCanceled())
            return false;
        const PCMediaFilePtr file = PCMapPool::mediaFromCollection(members.at(position), 0);
        if (!file)
            continue;
        if (!filter.isEmpty() && !file->mediaName().value_or(QString()).contains(filter, Qt::CaseInsensitive))
            continue;
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_3(*file);
        song->generateMusicKeyword(PCMusicContent::SortSongLength);
        initMusicPlayingImage(*song);
        song->setMusicMapStatus(playlistStatus != 0 || !map.isMapped() ? playlistStatus
                                                                       : map.musicMapStatusInPlaylist(*song));
        songs.append(song);
        if (position >= threshold && position % threshold == 0) {
            publish(songs);
            threshold *= 2;
        }
    }
    PCLogControl::outputLog("end load playlist detail tableView:%s", trackListNow().constData());
    return true;
}
