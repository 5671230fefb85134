#include "QVMusicPhoneViewDataSource.h"

#include "NSString_Utility.h"
#include "PCDeviceAudio.h"
#include "PCLogControl.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "PCTextColours.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVTableView.h"
#include "QVTableViewSorting.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

const QColor kPhonePlayingTextColor = PCTextColours::blue();
constexpr int kPhoneTextRightMargin = 10;

bool phoneFieldContains(const QString& field, const QString& text)
{
    return !field.isEmpty() && field.contains(text, Qt::CaseInsensitive);
}

} // namespace

QVMusicPhoneViewDataSource::~QVMusicPhoneViewDataSource()
{
    stopQueries();
}

QVMusicPhoneViewDataSource::Songs QVMusicPhoneViewDataSource::songs() const
{
    const std::scoped_lock lock(m_songsLock);
    return m_songs;
}

void QVMusicPhoneViewDataSource::setSongs(Songs songs)
{
    const std::scoped_lock lock(m_songsLock);
    m_songs = std::move(songs);
}

std::shared_ptr<PCDeviceAudio> QVMusicPhoneViewDataSource::songAtRow(int row) const
{
    const std::scoped_lock lock(m_songsLock);
    return row >= 0 && row < m_songs.size() ? m_songs[row] : nullptr;
}

QString QVMusicPhoneViewDataSource::devicePlaylistID() const
{
    const std::scoped_lock lock(m_songsLock);
    return m_devicePlaylistID;
}

QString QVMusicPhoneViewDataSource::devicePlaylistName() const
{
    const std::scoped_lock lock(m_songsLock);
    return m_devicePlaylistName;
}

void QVMusicPhoneViewDataSource::loadAllSongs()
{
    setStatus(0);
    const std::scoped_lock lock(m_songsLock);
    m_devicePlaylistID.clear();
    m_devicePlaylistName.clear();
}

void QVMusicPhoneViewDataSource::loadSongsWithDevicePlaylistID(const QString& playlistID, const QString& playlistName)
{
    setStatus(0);
    const std::scoped_lock lock(m_songsLock);
    m_devicePlaylistID = playlistID;
    m_devicePlaylistName = playlistName;
}

QVMusicPhoneViewDataSource::Songs QVMusicPhoneViewDataSource::buildSongs() const
{
    const auto manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
    const QString playlistID = devicePlaylistID();
    Songs songs;
    if (!playlistID.isEmpty()) {
        songs = manager->fetchSongsWithDevicePlaylistID(playlistID, devicePlaylistName()).value_or(Songs());
    } else {
        songs = manager->fetchAllSongs().value_or(Songs());
        std::stable_sort(songs.begin(), songs.end(), [](const auto& a, const auto& b) {
            return a->deviceName().compare(b->deviceName(), Qt::CaseInsensitive) < 0;
        });
    }
    const QString text = searchFilter();
    if (!text.isEmpty()) {
        songs.removeIf([&text](const std::shared_ptr<PCDeviceAudio>& song) {
            return !phoneFieldContains(song->deviceName(), text) && !phoneFieldContains(song->deviceAlbum(), text)
                && !phoneFieldContains(song->deviceArtist(), text);
        });
    }
    return songs;
}

void QVMusicPhoneViewDataSource::query()
{
    runQuery([this] {
        QElapsedTimer spent;
        spent.start();
        Songs songs = buildSongs();
        if (queryCanceled())
            return false;
        setSongs(std::move(songs));
        PCLogControl::outputLog("Load Music Phone View time: %f", double(spent.nsecsElapsed()) / 1e9);
        return true;
    });
}

void QVMusicPhoneViewDataSource::query(const QVariant& text)
{
    setSearchFilter(text.isNull() ? QString() : text.toString());
    query();
}

void QVMusicPhoneViewDataSource::cancelQuery()
{
    flagQueryCanceled();
}

int QVMusicPhoneViewDataSource::numberOfRowsInTableView(QVTableView*)
{
    const std::scoped_lock lock(m_songsLock);
    return int(m_songs.size());
}

QVariant QVMusicPhoneViewDataSource::tableViewObjectValue(QVTableView*, const QString& column, int row)
{
    const auto song = songAtRow(row);
    if (!song)
        return {};
    if (column == QLatin1String("PlayingImage")) {
        initMusicPlayingImage(*song);
        return song->musicPlayingImage();
    }
    if (column == QLatin1String("DeviceName"))
        return song->deviceName();
    if (column == QLatin1String("album"))
        return song->deviceAlbum();
    if (column == QLatin1String("artist"))
        return song->deviceArtist();
    if (column == QLatin1String("duration"))
        return stringForDuration(song->deviceDuration());
    return {};
}

bool QVMusicPhoneViewDataSource::isPlaying(const PCDeviceAudio& song)
{
    const auto playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    return playing && !song.devicePath().isEmpty() && playing->musicUUID() == song.devicePath();
}

void QVMusicPhoneViewDataSource::initMusicPlayingImage(PCDeviceAudio& song)
{
    const bool playing = isPlaying(song);
    // Drawing changes the song only when its marker is out of date.
    if (song.musicPlayingImage().isNull() == playing)
        song.updateMusicPlayingImage(playing, false);
}

void QVMusicPhoneViewDataSource::tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem* cell,
                                                          const QString& column, int row)
{
    const auto song = songAtRow(row);
    if (!song || !cell)
        return;
    const bool playing = isPlaying(*song);
    const bool highlighted = cell->state & QStyle::State_Selected;
    if (column == QLatin1String("PlayingImage")) {
        initMusicPlayingImage(*song);
        QVTableView::showImageOnly(*cell, song->musicPlayingImage());
        return;
    }
    const QColor color = highlighted ? QColor(Qt::white) : playing ? kPhonePlayingTextColor : QColor(Qt::black);
    cell->palette.setColor(QPalette::Text, color);
    cell->palette.setColor(QPalette::HighlightedText, color);
    cell->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    cell->rect.setRight(cell->rect.right() - kPhoneTextRightMargin);
}

void QVMusicPhoneViewDataSource::sortSongs(const QString& column, Qt::SortOrder order)
{
    using Less = std::function<bool(const std::shared_ptr<PCDeviceAudio>&, const std::shared_ptr<PCDeviceAudio>&)>;
    const auto byText = [](const QString& (PCDeviceAudio::*field)() const) -> Less {
        return [field](const auto& a, const auto& b) {
            return ((*a).*field)().compare(((*b).*field)(), Qt::CaseInsensitive) < 0;
        };
    };
    Less less;
    if (column == QLatin1String("DeviceName"))
        less = byText(&PCDeviceAudio::deviceName);
    else if (column == QLatin1String("album"))
        less = byText(&PCDeviceAudio::deviceAlbum);
    else if (column == QLatin1String("artist"))
        less = byText(&PCDeviceAudio::deviceArtist);
    else if (column == QLatin1String("duration"))
        less = [](const auto& a, const auto& b) { return a->deviceDuration() < b->deviceDuration(); };
    if (!less)
        return;
    const std::scoped_lock lock(m_songsLock);
    stableSortInOrder(m_songs, less, order);
}

void QVMusicPhoneViewDataSource::tableViewSortDescriptorsDidChange(QVTableView* table)
{
    const auto indicator = tableSortIndicator(table);
    if (!indicator)
        return;
    sortSongs(indicator->first, indicator->second);
    table->viewport()->update();
}
