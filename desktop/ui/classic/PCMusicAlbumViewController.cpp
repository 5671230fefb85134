#include "PCMusicAlbumViewController.h"

#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCGroupArrayController.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicSongsLoader.h"
#include "PCUpdateMedia.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");

// The song list's own face: alternating row backgrounds, painted for the
// exposed rows only; the row widgets sit on top of it.
class AlbumSongListView : public QWidget
{
public:
    explicit AlbumSongListView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect exposed = event->rect();
        const int row = PCMusicAlbumViewController::rowHeight;
        for (int i = exposed.top() / row; i * row <= exposed.bottom(); ++i)
            painter.fillRect(QRect(0, i * row, width(), row), i % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240));
    }
};

// Album names of one load share their text (see the load), so most
// comparisons of a song's album with its neighbour's end at the pointer.
bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

int compareText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size() ? 0 : a.compare(b);
}

// The stable order of each order type; other types keep the order set.
std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)> sortOf(qint64 orderType)
{
    using Less = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;
    const auto byName = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
    };
    switch (orderType) {
    case PCMusicContent::SortName:
        return byName;
    case PCMusicContent::SortArtistAndAlbum:
        return Less([byName](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            if (const int album = compareText(a->musicAlbum(), b->musicAlbum()); album != 0)
                return album < 0;
            if (a->musicTrackNumber() != b->musicTrackNumber())
                return a->musicTrackNumber() < b->musicTrackNumber();
            return byName(a, b);
        });
    case PCMusicContent::SortSongLength:
        return [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return a->musicDuration() > b->musicDuration();
        };
    case PCMusicContent::SortPlayCount:
        return [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return a->musicPlayCount().value_or(0) > b->musicPlayCount().value_or(0);
        };
    case PCMusicContent::SortFileSize:
        return [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) { return a->musicSize() > b->musicSize(); };
    case PCMusicContent::SortRecentlyAdded:
        return [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return a->musicImportDate() > b->musicImportDate();
        };
    default:
        return {};
    }
}

bool isSortedType(qint64 orderType)
{
    return bool(sortOf(orderType));
}

// The songs a search lets through (case and accents ignored), in the
// order's stable order. It only reads the songs: the load's worker arranges
// its fresh songs with it.
PCMusicContentList arrangedOf(const PCMusicContentList& songs, qint64 sortOrder, const std::optional<QString>& filter)
{
    PCMusicContentList arranged;
    arranged.reserve(songs.size());
    const QString folded = filter ? PCGroupArrayController::searchFolded(*filter) : QString();
    for (const PCMusicContentPtr& song : songs) {
        if (!filter || PCGroupArrayController::searchFolded(song->musicName()).contains(folded))
            arranged.append(song);
    }
    if (const auto less = sortOf(sortOrder))
        std::stable_sort(arranged.begin(), arranged.end(), less);
    return arranged;
}

// Milliseconds on one monotonic clock, for the build's duration log.
qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QVariantMap songRecord(const PCMusicContent& song)
{
    return {
        {QStringLiteral("PC_Media_ID"), song.musicUUID()},
        {QStringLiteral("PC_Media_Path"), song.musicPath()},
        {QStringLiteral("PC_Media_Type"), 0},
        {QStringLiteral("PC_Media_Map_Status"), song.musicMapStatus()},
    };
}

// The IDs of the music changes among PCUpdateMedia records.
QStringList musicChangeIDs(const QVariantList& changes)
{
    QStringList ids;
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && change->mediaType() == 0)
            ids.append(change->mediaID());
    }
    return ids;
}

PCMusicContentList flattened(const PCMusicRunList& runs)
{
    PCMusicContentList rows;
    for (const PCMusicContentList& run : runs)
        rows.append(run);
    return rows;
}

} // namespace

PCMusicAlbumViewController::PCMusicAlbumViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"),
        [this](const OBLNotification& notification) {
            const auto* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
            playingMusicChanged(playing ? *playing : PCMusicContentPtr());
        },
        OBLNotificationCenter::Delivery::MainThread);
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY),
        [this](const OBLNotification& notification) {
            if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
                setDirty(*state);
        },
        OBLNotificationCenter::Delivery::MainThread);
    // The first look at the selection finds none.
    selectionIndexesChanged();
}

PCMusicAlbumViewController::~PCMusicAlbumViewController()
{
    cancelLoad();
    m_build.reset();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    m_albumViewDelegate = nullptr;
    hideAllWidgets();
}

std::unique_ptr<QWidget> PCMusicAlbumViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(albumColumnWidth + PCMusicListViewItem::defaultRowWidth, 2 * shortRunTileHeight);
    m_albumScrollView = new QScrollArea(view.get());
    m_albumScrollView->setFrameShape(QFrame::NoFrame);
    m_albumScrollView->setWidgetResizable(false);
    m_albumScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_documentView = new QWidget;
    m_songList = new AlbumSongListView(m_documentView);
    m_albumView = new QWidget(m_documentView);
    m_albumScrollView->setWidget(m_documentView);
    m_albumScrollView->setGeometry(view->rect());
    connect(m_albumScrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { tileVisiblePart(); });

    // The scroll view follows the page's size; each change lays out again.
    // Keys on the song list go to the page first: what it takes, the
    // scroll view never sees.
    class FrameWatcher : public QObject
    {
    public:
        explicit FrameWatcher(PCMusicAlbumViewController* page) : m_page(page) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                m_page->relayout();
            if (event->type() == QEvent::KeyPress)
                return m_page->collectionViewKeyDown(static_cast<QKeyEvent*>(event));
            return false;
        }

    private:
        PCMusicAlbumViewController* m_page;
    };
    auto* watcher = new FrameWatcher(this);
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    m_albumScrollView->setFocusPolicy(Qt::StrongFocus);
    m_albumScrollView->installEventFilter(watcher);
    if (!m_rows.isEmpty() || !m_albums.isEmpty())
        layoutView();
    tellDelegate();
    return view;
}

// --- Page life ----------------------------------------------------------------

void PCMusicAlbumViewController::activate()
{
    PCMediaViewController::activate();
    if (m_keepKeyString && !m_keyString.isEmpty()) {
        m_keepKeyString = false;
        searchMedia(m_keyString);
    } else {
        cancelSearch();
    }
    switch (m_contentType) {
    case ContentWithoutSearch:
        reloadSongsWithoutSearch();
        break;
    case ContentMapStatusStale:
        refreshMapStatus();
        break;
    case ContentNeverLoaded:
    case ContentLibraryChanged:
        reloadSongs();
        break;
    default:
        break;
    }
    m_contentType = ContentCurrent;
    tellDelegate();
    m_keyString.clear();
    setSelectionIndexes({});
}

void PCMusicAlbumViewController::deactivate()
{
    // A load or build cut short leaves lists the next activation must not
    // trust: it reads the library again.
    if (isLoading()) {
        cancelLoad();
        m_build.reset();
        m_contentType = ContentLibraryChanged;
    }
    clearAlbums();
    PCMediaViewController::deactivate();
}

void PCMusicAlbumViewController::setDirty(qint64 state)
{
    if (m_contentType >= ContentCurrent)
        m_contentType = int(state);
}

// --- Loading --------------------------------------------------------------------

PCMusicContentPtr PCMusicAlbumViewController::playingSong() const
{
    return PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
}

// What the load's workers share: readers side by side, each on its share
// of the keys, turn the store's fields straight into songs a page at a time
// and sort each page twice (the content's order and the arranged one); the
// merger takes the pages in key order (a range's pages, then the next
// range's) and merges them in while the readers go on.
struct PCMusicAlbumViewController::LoadPipe
{
    struct Range
    {
        qint64 afterKey = 0;
        qint64 upToKey = 0;
        // Each page sorted by album, and its arranged songs.
        QList<std::pair<PCMusicContentList, PCMusicContentList>> pages;
        bool ended = false;
    };
    std::mutex lock;
    std::condition_variable changed;
    QList<Range> ranges;
    std::atomic<bool> cancelled = false;
};

void PCMusicAlbumViewController::cancelLoad()
{
    if (m_loadPipe) {
        {
            const std::scoped_lock locked(m_loadPipe->lock);
            m_loadPipe->cancelled.store(true);
        }
        m_loadPipe->changed.notify_all();
    }
    if (m_loader.joinable())
        m_loader.join();
    m_loadPipe.reset();
    m_loading = false;
}

namespace {

using SongLess = std::function<bool(const PCMusicContentPtr&, const PCMusicContentPtr&)>;

void readSongPages(PCMusicAlbumViewController::LoadPipe& pipe, qsizetype range, const SongLess& byAlbum,
                   const SongLess& arrangedLess, const std::optional<QString>& filter);

} // namespace

void PCMusicAlbumViewController::loadSongs()
{
    cancelLoad();
    m_loading = true;
    m_loadStartedMs = monotonicMs();
    const auto pipe = std::make_shared<LoadPipe>();
    m_loadPipe = pipe;
    // The order and search the runs will be built for, as order() would set
    // them: each page is arranged under them as it arrives.
    const qint64 sortOrder = isSortedType(m_orderType) ? m_orderType : m_sortOrder;
    const std::optional<QString> filter = m_filterText;
    m_loadSortOrder = sortOrder;
    m_loadFilter = filter;
    const QPointer<PCMusicAlbumViewController> page(this);
    m_loader = std::thread([page, pipe, sortOrder, filter] {
        // The key ranges are read here, not on the main thread: it is a
        // query of the store.
        {
            const std::scoped_lock locked(pipe->lock);
            for (const auto& [afterKey, upToKey] :
                 PCMusicSongsLoader::keyRanges(PCCoreDataMgr::sharedPCCoreDataMgr()->largestMediaFileKey())) {
                LoadPipe::Range range;
                range.afterKey = afterKey;
                range.upToKey = upToKey;
                pipe->ranges.append(std::move(range));
            }
        }
        // The pages come in key order. Each is sorted on its own and sorted
        // pages are merged stably, so the content is what one stable sort by
        // album of all the songs gives, and the arranged list what the
        // order's stable sort of that content gives: its ties are broken by
        // album before the page. Nobody else sees these songs yet.
        const SongLess byAlbum = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            return compareText(a->musicAlbum(), b->musicAlbum()) < 0;
        };
        const SongLess less = sortOf(sortOrder);
        const SongLess arrangedLess = [less, byAlbum](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            if (less) {
                if (less(a, b))
                    return true;
                if (less(b, a))
                    return false;
            }
            return byAlbum(a, b);
        };
        const qsizetype rangeCount = pipe->ranges.size();
        std::vector<std::thread> readers;
        for (qsizetype range = 0; range < rangeCount; ++range)
            readers.emplace_back([pipe, range, &byAlbum, &arrangedLess, &filter] {
                readSongPages(*pipe, range, byAlbum, arrangedLess, filter);
            });
        PCMusicRunList content;
        PCMusicRunList arranged;
        for (qsizetype range = 0; range < rangeCount;) {
            PCMusicContentList songs;
            PCMusicContentList shown;
            {
                std::unique_lock locked(pipe->lock);
                pipe->changed.wait(locked, [&pipe, range] {
                    return pipe->cancelled.load() || pipe->ranges.at(range).ended
                        || !pipe->ranges.at(range).pages.isEmpty();
                });
                if (pipe->cancelled.load())
                    break;
                LoadPipe::Range& reading = pipe->ranges[range];
                if (reading.pages.isEmpty()) {
                    // Ended and taken: the next range's pages follow.
                    ++range;
                    continue;
                }
                std::tie(songs, shown) = reading.pages.takeFirst();
            }
            PCMusicSongsLoader::pushSortedRun(content, std::move(songs), byAlbum, false);
            PCMusicSongsLoader::pushSortedRun(arranged, std::move(shown), arrangedLess, false);
        }
        for (std::thread& reader : readers)
            reader.join();
        if (pipe->cancelled.load())
            return;
        // The two last merges are the largest: side by side.
        std::thread contentMerge(
            [&content, &byAlbum] { PCMusicSongsLoader::pushSortedRun(content, {}, byAlbum, true); });
        PCMusicSongsLoader::pushSortedRun(arranged, {}, arrangedLess, true);
        contentMerge.join();
        OBLMainThread::async([page, pipe, loaded = content.value(0), shown = arranged.value(0)]() mutable {
            if (page && page->m_loadPipe == pipe)
                page->songsLoaded(std::move(loaded), std::move(shown));
        });
    });
}

namespace {

void readSongPages(PCMusicAlbumViewController::LoadPipe& pipe, qsizetype range, const SongLess& byAlbum,
                   const SongLess& arrangedLess, const std::optional<QString>& filter)
{
    // A page of the range's records at a time with only the fields a song
    // takes, the class bound as a value; each song is made from the fields
    // without a record in between.
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const VLPredicate songs =
        PCCoreDataMgr::getMediaFileCoumpoundPredicate(VLPredicate::equal(QStringLiteral("mediaClass"), kSongClass));
    qint64 lastKey = 0;
    qint64 upToKey = 0;
    {
        const std::scoped_lock locked(pipe.lock);
        lastKey = pipe.ranges.at(range).afterKey;
        upToKey = pipe.ranges.at(range).upToKey;
    }
    // The reader's songs of one album share their name's text, so most
    // comparisons of neighbours end at the pointer.
    QSet<QString> albumNames;
    // The shared texts are made once for the whole range, and the page's
    // on-phone statuses are asked for together.
    VLTextCache texts;
    QStringList pageIDs;
    bool last = false;
    while (!last && !pipe.cancelled.load()) {
        PCMusicContentList page;
        page.reserve(QVMusicUniversalDataSource::musicPageSize);
        const int read = store->readMediaFieldsInKeyRange(
            songs, lastKey, upToKey, QVMusicUniversalDataSource::musicPageSize, lastKey, PCMusicContent::mediaFileKeys(),
            [&page](PCMediaFields& fields) {
                PCMusicContentPtr song = PCMusicContent::initWithMediaFieldsLeavingMapStatus(std::move(fields));
                song->generateMusicKeyword(PCMusicContent::SortName);
                page.append(std::move(song));
            },
            &texts);
        last = read < QVMusicUniversalDataSource::musicPageSize;
        PCMusicSongsLoader::setPageMapStatuses(page, pageIDs);
        for (const PCMusicContentPtr& song : std::as_const(page)) {
            const auto known = albumNames.constFind(song->musicAlbum());
            if (known != albumNames.cend())
                song->setMusicAlbum(*known);
            else
                albumNames.insert(song->musicAlbum());
        }
        std::stable_sort(page.begin(), page.end(), byAlbum);
        PCMusicContentList shown = arrangedOf(page, -1, filter);
        std::stable_sort(shown.begin(), shown.end(), arrangedLess);
        {
            const std::scoped_lock locked(pipe.lock);
            pipe.ranges[range].pages.append({std::move(page), std::move(shown)});
        }
        pipe.changed.notify_all();
    }
    {
        const std::scoped_lock locked(pipe.lock);
        pipe.ranges[range].ended = true;
    }
    pipe.changed.notify_all();
}

} // namespace

void PCMusicAlbumViewController::songsLoaded(PCMusicContentList loaded, PCMusicContentList arranged)
{
    if (m_loader.joinable())
        m_loader.join();
    m_loadPipe.reset();
    m_loading = false;
    if (const PCMusicContentPtr playing = playingSong()) {
        for (const PCMusicContentPtr& song : std::as_const(loaded)) {
            if (song->musicUUID() == playing->musicUUID())
                song->updateMusicPlayingImage(true, false);
        }
    }
    PCLogControl::outputLog("MusicAlbumView loadSongs cost:%f", (monotonicMs() - m_loadStartedMs) / 1000.0);
    if (m_loadSortOrder != (isSortedType(m_orderType) ? m_orderType : m_sortOrder) || m_loadFilter != m_filterText) {
        // The order or the search changed while the songs were read.
        setSongContent(std::move(loaded));
        setSelectionIndexes({});
        order(m_orderType);
        return;
    }
    const qsizetype before = m_arrangedSongs.size();
    m_albumSongContents = std::move(loaded);
    m_arrangedSongs = std::move(arranged);
    m_sortOrder = m_loadSortOrder;
    arrangedCountMaybeChanged(before);
    setSelectionIndexes({});
    runsFor(m_orderType);
}

void PCMusicAlbumViewController::reloadSongs()
{
    loadSongs();
    if (!m_loading)
        order(m_orderType);
}

// --- albumSongsArrayController ------------------------------------------------------

void PCMusicAlbumViewController::setSongContent(PCMusicContentList songs)
{
    m_albumSongContents = std::move(songs);
    rearrangeObjects();
}

void PCMusicAlbumViewController::addSong(PCMusicContentPtr song)
{
    m_albumSongContents.append(std::move(song));
    rearrangeObjects();
}

void PCMusicAlbumViewController::removeArrangedSongsAt(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it < 0 || *it >= m_arrangedSongs.size())
            continue;
        const PCMusicContentPtr song = m_arrangedSongs.at(*it);
        m_albumSongContents.removeOne(song);
    }
    rearrangeObjects();
}

void PCMusicAlbumViewController::setFilterText(std::optional<QString> text)
{
    m_filterText = std::move(text);
    rearrangeObjects();
}

void PCMusicAlbumViewController::rearrangeObjects()
{
    const qsizetype before = m_arrangedSongs.size();
    m_arrangedSongs = arrangedOf(m_albumSongContents, m_sortOrder, m_filterText);
    arrangedCountMaybeChanged(before);
}

void PCMusicAlbumViewController::arrangedCountMaybeChanged(qsizetype before)
{
    if (before != m_arrangedSongs.size())
        tellDelegate();
}

void PCMusicAlbumViewController::tellDelegate()
{
    if (m_albumViewDelegate)
        m_albumViewDelegate->musicAlbumViewContentUpdated(this, m_arrangedSongs);
}

// --- Order and runs -------------------------------------------------------------------

void PCMusicAlbumViewController::order(qint64 orderType)
{
    m_orderType = orderType;
    if (isSortedType(orderType))
        m_sortOrder = orderType;
    rearrangeObjects();
    runsFor(orderType);
}

void PCMusicAlbumViewController::runsFor(qint64 orderType)
{
    if (orderType == PCMusicContent::SortArtistAndAlbum)
        loadAlbumContents_new();
    else
        loadAlbumContents();
}

void PCMusicAlbumViewController::loadAlbumContents()
{
    buildRuns(false);
}

void PCMusicAlbumViewController::loadAlbumContents_new()
{
    buildRuns(true);
}

PCGroupContentPtr PCMusicAlbumViewController::startAlbum(const PCMusicContentPtr& song, bool albumOrder,
                                                         PCMusicContentList& current)
{
    auto album = std::make_shared<PCGroupContent>();
    album->setGroupName(song->musicAlbum());
    album->setGroupType(groupType());
    album->setGroupKeyword(PCMusicContent::SortName);
    album->setGroupArtist(song->musicArtist());
    current.append(song);
    if (albumOrder) {
        album->setGroupContensCount(1);
        album->setGroupPlayCounts(song->musicPlayCount().value_or(0));
        album->setGroupModifyDate(song->musicImportDate());
        album->setGroupYear(song->musicYear());
        album->setGroupGenre(song->musicGenre());
        // Its on-phone state comes with the whole run (finishOneAlbum).
        album->setLatestImportDateMediaID(song->musicUUID());
    } else {
        album->refreshGroup_3();
    }
    return album;
}

void PCMusicAlbumViewController::finishOneAlbum(PCMusicContentList& current, const PCGroupContentPtr& album,
                                                bool albumOrder)
{
    if (current.isEmpty() || !album)
        return;
    if (albumOrder) {
        // From the whole run: taken when the album started, as it used to
        // be, it was the first song's alone.
        album->refreshGroupMapStatus(current);
        album->setGroupAlbums(1);
        QList<QImage> covers;
        // The cached cover, or the cache's default picture while it loads.
        const QImage cover = PCGroupContent::cachedThumbnail(album->latestImportDateMediaID(), 1);
        if (!cover.isNull())
            covers.append(cover);
        while (covers.size() < 3)
            covers.append(PCMusicContent::defaultImage());
        album->setGroupThumbnails(covers);
        album->setGroupThumbnail(covers.first());
        album->generateGroupDescription(album->groupKeyword());
    }
    while (current.size() < minimumRunRows)
        current.append(std::make_shared<PCMusicContent>());
    const bool filtered = m_build ? m_build->filtered : hasKeyString();
    m_rows.append(current);
    m_albums.append(album);
    runList(filtered).append(current);
    albumList(filtered).append(album);
    current.clear();
}

void PCMusicAlbumViewController::buildRuns(bool albumOrder)
{
    // A build still spread over turns ends first: the lists it fills are
    // the ones a search's cancel shows again.
    finishBuild();
    if (logsDurations())
        PCLogControl::outputLog("MusicAlbumView %s load data",
                                albumOrder ? "loadAlbumContents_new" : "loadAlbumContents");
    clearAlbumItems();
    const bool filtered = hasKeyString();
    runList(filtered).clear();
    albumList(filtered).clear();
    m_rows.clear();
    m_albums.clear();
    RunBuild build;
    build.albumOrder = albumOrder;
    build.filtered = filtered;
    build.generation = ++m_buildGeneration;
    build.songs = m_arrangedSongs;
    build.startedMs = monotonicMs();
    m_build = std::move(build);
    layoutView();
    if (buildSlice())
        scheduleBuildSlice();
}

bool PCMusicAlbumViewController::buildSlice()
{
    if (!m_build)
        return false;
    RunBuild& build = *m_build;
    const qsizetype end = std::min<qsizetype>(build.songs.size(), build.next + buildSliceSongs);
    for (; build.next < end; ++build.next) {
        const PCMusicContentPtr& song = build.songs.at(build.next);
        song->generateMusicKeyword(m_orderType);
        if (build.current.isEmpty()) {
            build.album = startAlbum(song, build.albumOrder, build.current);
        } else if (sameText(song->musicAlbum(), build.current.last()->musicAlbum())) {
            build.current.append(song);
            if (build.albumOrder) {
                const PCGroupContentPtr& album = build.album;
                album->setGroupContensCount(album->groupContensCount() + 1);
                album->setGroupPlayCounts(album->groupPlayCounts() + song->musicPlayCount().value_or(0));
                // A tie keeps the earlier song.
                if (song->musicImportDate() > album->groupModifyDate()) {
                    album->setGroupModifyDate(song->musicImportDate());
                    album->setGroupYear(song->musicYear());
                    album->setGroupGenre(song->musicGenre());
                    album->setLatestImportDateMediaID(song->musicUUID());
                }
            }
        } else {
            finishOneAlbum(build.current, build.album, build.albumOrder);
            build.album = startAlbum(song, build.albumOrder, build.current);
        }
    }
    const bool done = build.next >= build.songs.size();
    if (done)
        finishOneAlbum(build.current, build.album, build.albumOrder);
    // Rows and tiles appear as their runs are built; the scroll position
    // stays where the user has it.
    relayout();
    if (done)
        endBuild();
    return !done;
}

void PCMusicAlbumViewController::scheduleBuildSlice()
{
    const quint64 generation = m_build ? m_build->generation : 0;
    // A zero timer, not a posted call: the event loop goes round between
    // slices, so paints and input are not held behind the whole build.
    QTimer::singleShot(0, this, [this, generation] {
        if (m_build && m_build->generation == generation && buildSlice())
            scheduleBuildSlice();
    });
}

void PCMusicAlbumViewController::finishBuild()
{
    while (buildSlice()) {
    }
}

void PCMusicAlbumViewController::endBuild()
{
    const bool albumOrder = m_build->albumOrder;
    const qint64 startedMs = m_build->startedMs;
    m_build.reset();
    if (logsDurations())
        PCLogControl::outputLog("MusicAlbumView %s load data cost:%f",
                                albumOrder ? "loadAlbumContents_new" : "loadAlbumContents",
                                (monotonicMs() - startedMs) / 1000.0);
    if (!m_loading)
        Q_EMIT loadFinished();
}

void PCMusicAlbumViewController::showRuns(const PCMusicRunList& runs, const PCGroupContentList& albums)
{
    finishBuild();
    clearAlbumsAndSongs();
    m_rows = flattened(runs);
    m_albums = albums;
    layoutView();
}

void PCMusicAlbumViewController::reloadSongsWithoutSearch()
{
    m_filterText.reset();
    rearrangeObjects();
    showRuns(runList(false), albumList(false));
    m_keyString.clear();
}

// --- Search -----------------------------------------------------------------------------

void PCMusicAlbumViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    setFilterText(text);
    order(m_orderType);
}

bool PCMusicAlbumViewController::cancelSearch()
{
    finishBuild();
    if (m_keyString.isEmpty())
        return true;
    m_keyString.clear();
    setFilterText(std::nullopt);
    runList(true).clear();
    albumList(true).clear();
    // The runs come back as the last unfiltered build made them.
    showRuns(runList(false), albumList(false));
    return true;
}

void PCMusicAlbumViewController::setSearchPredicate(const std::optional<QString>& predicate)
{
    if (hasKeyString()) {
        if (!predicate) {
            showRuns(runList(false), albumList(false));
            return;
        }
        if (*predicate == m_keyString)
            return;
    } else if (!predicate) {
        return;
    }
    setFilterText(predicate);
    order(m_orderType);
}

// --- Library and phone ---------------------------------------------------------------------

void PCMusicAlbumViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                             const QVariantList& updated)
{
    const QStringList addedIDs = musicChangeIDs(added);
    const QStringList removedIDs = musicChangeIDs(removed);
    const QStringList updatedIDs = musicChangeIDs(updated);
    if (addedIDs.isEmpty() && removedIDs.isEmpty() && updatedIDs.isEmpty())
        return;
    if (isLoading()) {
        // The songs being read or built may predate the change, and the
        // lists it would edit are replaced when they arrive: read again.
        m_build.reset();
        loadSongs();
        return;
    }
    const auto firstArranged = [this](const QString& id) -> qsizetype {
        for (qsizetype i = 0; i < m_arrangedSongs.size(); ++i) {
            if (m_arrangedSongs.at(i)->musicUUID() == id)
                return i;
        }
        return -1;
    };
    QList<int> gone;
    for (const QString& id : removedIDs) {
        if (const qsizetype at = firstArranged(id); at >= 0)
            gone.append(int(at));
    }
    if (!gone.isEmpty())
        removeArrangedSongsAt(gone);
    for (const QString& id : addedIDs) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(id, 0);
        if (file && takesAddedSong(*file)) {
            PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
            song->generateMusicKeyword(addedKeywordType());
            addSong(std::move(song));
        }
    }
    for (const QString& id : updatedIDs) {
        if (const qsizetype at = firstArranged(id); at >= 0)
            m_arrangedSongs.at(at)->refresh();
    }
    order(m_orderType);
    if (hasKeyString())
        searchMedia(m_keyString);
    if (updateMakesCurrent())
        m_contentType = ContentCurrent;
}

qint64 PCMusicAlbumViewController::albumStatusRule(const QList<int>& states)
{
    qint64 status = 1;
    for (const int state : states)
        status = state < 0 ? state : status * state;
    return status;
}

void PCMusicAlbumViewController::refreshMapStatus()
{
    finishBuild();
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto refreshAll = [&pool](const PCMusicRunList& runs, const PCGroupContentList& albums) {
        for (qsizetype k = 0; k < albums.size() && k < runs.size(); ++k) {
            QList<int> states;
            for (const PCMusicContentPtr& song : runs.at(k)) {
                if (song->isEmpty())
                    continue;
                song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
                states.append(song->musicMapStatus());
            }
            albums.at(k)->setGroupMapStatus(albumStatusRule(states));
        }
    };
    clearAlbumsAndSongs();
    refreshAll(runList(false), albumList(false));
    if (!albumList(true).isEmpty())
        refreshAll(runList(true), albumList(true));
    const bool filtered = hasKeyString();
    m_rows = flattened(runList(filtered));
    m_albums = albumList(filtered);
    layoutView();
}

// --- Playing mark -------------------------------------------------------------------------

void PCMusicAlbumViewController::playingMusicChanged(const PCMusicContentPtr& playing)
{
    for (const PCMusicContentPtr& row : std::as_const(m_rows))
        row->updateMusicPlayingImage(false, false);
    if (!playing) {
        tileVisiblePart();
        return;
    }
    for (const PCMusicContentPtr& row : std::as_const(m_rows)) {
        if (row->isEmpty() || row->musicUUID() != playing->musicUUID())
            continue;
        row->refreshMusicPlayCount();
        bool selected = false;
        for (const int index : shownSelection())
            selected = selected || m_rows.at(index)->musicUUID() == playing->musicUUID();
        row->updateMusicPlayingImage(true, selected);
        if (m_orderType == PCMusicContent::SortPlayCount) {
            row->updateMusicKeyword();
            order(PCMusicContent::SortPlayCount);
        }
        break;
    }
    for (const auto& item : std::as_const(m_rowItems))
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicPlayingImage"));
}

// --- Clearing ---------------------------------------------------------------------------------

void PCMusicAlbumViewController::hideAllWidgets()
{
    for (const auto& tile : std::as_const(m_albumControllerArray)) {
        tile->setAlbumItemDelegate(nullptr);
        if (QWidget* view = tile->isViewLoaded() ? tile->view() : nullptr)
            view->hide();
    }
    m_albumControllerArray.clear();
    for (QLabel* line : std::as_const(m_lineArray))
        delete line;
    m_lineArray.clear();
    for (const auto& row : std::as_const(m_rowItems)) {
        row->setListItemDelegate(nullptr);
        if (row->isViewLoaded())
            row->view()->hide();
    }
    m_rowItems.clear();
}

void PCMusicAlbumViewController::clearAlbumItems()
{
    for (const auto& tile : std::as_const(m_albumControllerArray)) {
        tile->setAlbumItemDelegate(nullptr);
        if (tile->isViewLoaded())
            tile->view()->setParent(nullptr);
    }
    m_albumControllerArray.clear();
    qDeleteAll(m_lineArray);
    m_lineArray.clear();
}

void PCMusicAlbumViewController::clearAlbumsAndSongs()
{
    finishBuild();
    clearAlbumItems();
    m_albums.clear();
    m_rows.clear();
    m_selection.clear();
    layoutView();
}

void PCMusicAlbumViewController::clearAlbums()
{
    finishBuild();
    clearAlbumItems();
    // The arranged songs go; the content stays for the next order or search.
    const qsizetype before = m_arrangedSongs.size();
    m_arrangedSongs.clear();
    arrangedCountMaybeChanged(before);
    m_albums.clear();
    m_rows.clear();
    m_selection.clear();
    layoutView();
}

// --- Selection -----------------------------------------------------------------------------------

void PCMusicAlbumViewController::setSelectionIndexes(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.removeIf([this](int index) { return index < 0 || index >= m_rows.size(); });
    m_selection = std::move(indexes);
    for (auto it = m_rowItems.cbegin(); it != m_rowItems.cend(); ++it)
        it.value()->setSelected(m_selection.contains(it.key()));
    selectionIndexesChanged();
}

void PCMusicAlbumViewController::selectWithShift(PCMusicListViewItem* item, QMouseEvent* event)
{
    // The keys follow the click.
    if (m_albumScrollView)
        m_albumScrollView->setFocus(Qt::MouseFocusReason);
    int clicked = -1;
    for (auto it = m_rowItems.cbegin(); it != m_rowItems.cend(); ++it) {
        if (it.value().get() == item)
            clicked = it.key();
    }
    if (clicked < 0)
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::NoModifier;
    if (modifiers & Qt::ShiftModifier) {
        setSelectionIndexes(shiftClickSelection(m_selection, m_anchor, clicked));
        return;
    }
    m_anchor = clicked;
    if (modifiers & Qt::ControlModifier) {
        QList<int> selection = m_selection;
        if (!selection.removeOne(clicked))
            selection.append(clicked);
        setSelectionIndexes(selection);
        return;
    }
    setSelectionIndexes({clicked});
}

QList<int> PCMusicAlbumViewController::shownSelection() const
{
    QList<int> shown = m_selection;
    shown.removeIf([this](int index) { return index >= m_rows.size(); });
    return shown;
}

void PCMusicAlbumViewController::selectionIndexesChanged()
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    QVariantList records;
    for (const int index : shownSelection()) {
        const PCMusicContentPtr& row = m_rows.at(index);
        if (!row->isEmpty())
            records.append(songRecord(*row));
    }
    if (records.isEmpty()) {
        center->clearSelection();
        return;
    }
    center->setSelectedMedia(records);
    center->setSelectedMediaType(0);
    center->setSelectedMediaCount(records.size());
    center->setIsMediaSelected(true);
    center->setIsGroup(false);
}

// --- Layout ------------------------------------------------------------------------------------------

QRectF PCMusicAlbumViewController::widgetRect(const QRectF& documentFrame) const
{
    return {documentFrame.x(), m_documentHeight - documentFrame.y() - documentFrame.height(), documentFrame.width(),
            documentFrame.height()};
}

void PCMusicAlbumViewController::layoutView()
{
    clearAlbumItems();
    if (m_albumScrollView)
        m_albumScrollView->verticalScrollBar()->setValue(0);
    // The song list paints by its geometry alone: a build that only adds
    // runs below need not repaint what is shown.
    if (m_songList)
        m_songList->update();
    relayout();
}

void PCMusicAlbumViewController::relayout()
{
    const qsizetype n = m_rows.size();
    if (m_albumScrollView && isViewLoaded())
        m_albumScrollView->setGeometry(view()->rect());
    const QSize scroll = m_albumScrollView ? m_albumScrollView->size() : QSize();
    const qreal H = scroll.height();
    const qreal W = scroll.width();
    m_documentHeight = std::max<qreal>(qreal(rowHeight) * n, std::floor(H));

    m_tileFrames.clear();
    m_lineFrames.clear();
    qreal offset = 0;
    qsizetype j = 0;
    for (const PCGroupContentPtr& album : std::as_const(m_albums)) {
        qsizetype runRows = 0;
        while (j < n && (m_rows.at(j)->isEmpty() || sameText(m_rows.at(j)->musicAlbum(), album->groupName()))) {
            ++j;
            ++runRows;
        }
        const qreal h = runRows < 7 ? shortRunTileHeight : qreal(rowHeight) * runRows;
        m_tileFrames.append(QRectF(0, m_documentHeight - offset - h, albumColumnWidth, h));
        m_lineFrames.append(QRectF(20, m_documentHeight - offset - h - 1, W - 18, 2));
        offset += h;
    }
    if (!m_documentView)
        return;
    m_documentView->resize(int(W), int(m_documentHeight));
    // The rows start at the top of the document, beside the first tile.
    m_songList->setGeometry(0, 0, int(W), int(m_documentHeight));
    m_albumView->setGeometry(0, 0, albumColumnWidth, int(m_documentHeight));
    tileVisiblePart();
}

void PCMusicAlbumViewController::tileVisiblePart()
{
    if (!m_documentView || !m_albumScrollView)
        return;
    const int top = m_albumScrollView->verticalScrollBar()->value();
    // The scroll view's own height: its viewport follows only once shown.
    const QRectF visible(0, top, m_documentView->width(), m_albumScrollView->height());

    // Tiles and lines.
    for (auto it = m_albumControllerArray.begin(); it != m_albumControllerArray.end();) {
        if (it.key() < m_tileFrames.size() && widgetRect(m_tileFrames.at(it.key())).intersects(visible)) {
            ++it;
            continue;
        }
        it.value()->setAlbumItemDelegate(nullptr);
        if (it.value()->isViewLoaded())
            it.value()->view()->setParent(nullptr);
        delete m_lineArray.take(it.key());
        it = m_albumControllerArray.erase(it);
    }
    for (int k = 0; k < m_tileFrames.size(); ++k) {
        const QRectF tileRect = widgetRect(m_tileFrames.at(k));
        if (!tileRect.intersects(visible)) {
            if (tileRect.bottom() < visible.top())
                continue;
            break;
        }
        if (!m_albumControllerArray.contains(k)) {
            auto tile = OBLViewController::make<PCMusicAlbumItem>();
            tile->setAlbumItemDelegate(this);
            tile->setRepresentedObject(m_albums.at(k));
            tile->view()->setParent(m_albumView);
            m_albumControllerArray.insert(k, tile);
            auto* line = new QLabel(m_documentView);
            line->setFrameShape(QFrame::NoFrame);
            line->setScaledContents(true);
            line->setPixmap(QPixmap::fromImage(imageNamed_2(QStringLiteral("bg_content_divide"))));
            m_lineArray.insert(k, line);
        }
        QWidget* tileView = m_albumControllerArray.value(k)->view();
        tileView->setGeometry(tileRect.toRect());
        tileView->show();
        QLabel* line = m_lineArray.value(k);
        line->setGeometry(widgetRect(m_lineFrames.at(k)).toRect());
        line->show();
        line->raise();
    }

    // Rows: only real songs have a row widget; placeholders are background.
    const int first = std::max(0, top / rowHeight);
    const int last = std::min<int>(int(m_rows.size()) - 1, (top + int(visible.height())) / rowHeight);
    for (auto it = m_rowItems.begin(); it != m_rowItems.end();) {
        if (it.key() >= first && it.key() <= last && it.key() < m_rows.size()
            && it.value()->representedObject() == m_rows.at(it.key())) {
            ++it;
            continue;
        }
        if (it.value()->isViewLoaded())
            it.value()->view()->hide();
        m_rowPool.push_back(it.value());
        it = m_rowItems.erase(it);
    }
    const auto rowRect = [this](int i) {
        return QRect(albumColumnWidth, i * rowHeight, m_songList->width() - albumColumnWidth, rowHeight);
    };
    for (int i = first; i <= last; ++i) {
        const PCMusicContentPtr& song = m_rows.at(i);
        if (song->isEmpty())
            continue;
        // A row kept from an earlier pass follows the list's new width.
        if (const auto kept = m_rowItems.constFind(i); kept != m_rowItems.cend()) {
            kept.value()->view()->setGeometry(rowRect(i));
            continue;
        }
        std::shared_ptr<PCMusicListViewItem> item;
        if (!m_rowPool.empty()) {
            item = std::move(m_rowPool.back());
            m_rowPool.pop_back();
        } else {
            item = OBLViewController::make<PCMusicListViewItem>();
            item->view()->setParent(m_songList);
        }
        item->setListItemDelegate(this);
        item->setRepresentedObject(song);
        item->setSelected(m_selection.contains(i));
        item->view()->setGeometry(rowRect(i));
        item->view()->show();
        m_rowItems.insert(i, item);
    }
}

QScrollArea* PCMusicAlbumViewController::albumScrollView() const
{
    return m_albumScrollView;
}

PCMusicAlbumItem* PCMusicAlbumViewController::tileAt(int album) const
{
    const auto found = m_albumControllerArray.constFind(album);
    return found == m_albumControllerArray.cend() ? nullptr : found.value().get();
}

QLabel* PCMusicAlbumViewController::lineAt(int album) const
{
    return m_lineArray.value(album, nullptr);
}

PCMusicListViewItem* PCMusicAlbumViewController::rowItemAt(int row) const
{
    const auto found = m_rowItems.constFind(row);
    return found == m_rowItems.cend() ? nullptr : found.value().get();
}
