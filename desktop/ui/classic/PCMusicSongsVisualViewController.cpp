#include "PCMusicSongsVisualViewController.h"

#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCCoreDataMgr.h"
#include "PCGroupArrayController.h"
#include "PCListViewController.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCUpdateMedia.h"
#include "QVMusicUniversalDataSource.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

using PCMusicSongActions::localized;

// Covers go back to the main thread this many at a time.
constexpr std::size_t kCoversPerHop = 32;

// The rows' own faces are the row items: the list draws nothing of its own
// under them but the white ground.
class BlankRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {PCMusicSongListItem::defaultRowWidth, PCMusicSongsVisualViewController::itemHeight};
    }
};

// The order's sort descriptors; none for orders without.
PCMusicSongsArrayController::Less sortDescriptorsOf(qint64 orderType)
{
    using Song = PCMusicContentPtr;
    // The second key of the numeric orders compares the names as they are.
    const auto thenName = [](const Song& a, const Song& b) { return a->musicName() < b->musicName(); };
    switch (orderType) {
    case PCMusicContent::SortName:
        return [](const Song& a, const Song& b) {
            return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
        };
    case PCMusicContent::SortSongLength:
        return [thenName](const Song& a, const Song& b) {
            return a->musicDuration() != b->musicDuration() ? a->musicDuration() > b->musicDuration() : thenName(a, b);
        };
    case PCMusicContent::SortPlayCount:
        return [thenName](const Song& a, const Song& b) {
            const qint64 left = a->musicPlayCount().value_or(0);
            const qint64 right = b->musicPlayCount().value_or(0);
            return left != right ? left > right : thenName(a, b);
        };
    case PCMusicContent::SortFileSize:
        return [thenName](const Song& a, const Song& b) {
            return a->musicSize() != b->musicSize() ? a->musicSize() > b->musicSize() : thenName(a, b);
        };
    case PCMusicContent::SortRecentlyAdded:
        return [thenName](const Song& a, const Song& b) {
            return a->musicImportDate() != b->musicImportDate() ? a->musicImportDate() > b->musicImportDate()
                                                                : thenName(a, b);
        };
    default:
        return {};
    }
}

bool hasSortDescriptors(qint64 orderType)
{
    return bool(sortDescriptorsOf(orderType));
}

// The ID of an on-phone change item; here a bare library record, too.
QString mapItemID(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<PCMediaFilePtr>()) {
        const PCMediaFilePtr file = value.value<PCMediaFilePtr>();
        return file ? file->mediaID().value_or(QString()) : QString();
    }
    return PCMusicSongActions::mapItemID(value);
}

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

} // namespace

PCMusicSongsVisualViewController::PCMusicSongsVisualViewController()
    : m_songsArrayController(std::make_unique<PCMusicSongsArrayController>())
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING),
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
    connect(m_songsArrayController.get(), &PCMusicSongsArrayController::selectionIndexesChanged, this,
            [this] { selectionChanged(); });
    connect(m_songsArrayController.get(), &PCMusicSongsArrayController::arrangedObjectsChanged, this,
            [this] { arrangedChanged(); });
    // The initial look at the selection finds none: the centre is cleared.
    selectionChanged();
    m_shownCount = 0;
}

PCMusicSongsVisualViewController::~PCMusicSongsVisualViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    stopLoader();
    stopQueryThread();
    for (const auto& item : std::as_const(m_rowItems))
        item->setListItemDelegate(nullptr);
    for (const auto& item : m_rowPool)
        item->setListItemDelegate(nullptr);
    if (m_songAlbumViewController)
        m_songAlbumViewController->setAlbumViewDelegate(nullptr);
    if (m_songsListViewController && m_songsListViewController->isViewLoaded())
        m_songsListViewController->collectionView()->setKeyboradDelegate(nullptr);
}

std::unique_ptr<QWidget> PCMusicSongsVisualViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(PCMusicAlbumViewController::albumColumnWidth + PCMusicListViewItem::defaultRowWidth, 600);
    // The children fill the page as it changes size.
    class FrameWatcher : public QObject
    {
    public:
        explicit FrameWatcher(PCMusicSongsVisualViewController* page) : m_page(page) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize) {
                const QRect bounds = static_cast<QWidget*>(watched)->rect();
                if (m_page->m_songAlbumViewController)
                    m_page->m_songAlbumViewController->view()->setGeometry(bounds);
                if (m_page->m_songsListViewController)
                    m_page->m_songsListViewController->view()->setGeometry(bounds);
            }
            return false;
        }

    private:
        PCMusicSongsVisualViewController* m_page;
    };
    auto* watcher = new FrameWatcher(this);
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    return view;
}

// --- Page life ------------------------------------------------------------------------

void PCMusicSongsVisualViewController::setDirty(qint64 state)
{
    if (m_contentType >= ContentCurrent)
        m_contentType = int(state);
}

void PCMusicSongsVisualViewController::makeAlbumView()
{
    if (m_songAlbumViewController)
        return;
    m_songAlbumViewController = OBLViewController::make<PCMusicAlbumViewController>();
    m_songAlbumViewController->view()->setParent(view());
    m_songAlbumViewController->view()->setGeometry(view()->rect());
    m_songAlbumViewController->setAlbumViewDelegate(this);
}

void PCMusicSongsVisualViewController::activate()
{
    PCMediaViewController::activate();
    cancelSearch();
    makeAlbumView();
    m_songAlbumViewController->setActivateStatus(activateStatus());
    m_songAlbumViewController->setOrderType(m_orderType == 9 ? PCMusicContent::SortArtistAndAlbum : m_orderType);
    m_songAlbumViewController->activate();
    m_songAlbumViewController->view()->show();
    if (m_songsListViewController)
        m_songsListViewController->view()->hide();
    if (m_orderType == PCMusicContent::SortArtistAndAlbum)
        return;
    if (m_orderType == 9) {
        order(PCMusicContent::SortArtistAndAlbum);
        return;
    }
    // The list is set up anew.
    const qint64 chosen = m_orderType;
    m_orderType = 0;
    order(chosen);
}

void PCMusicSongsVisualViewController::deactivate()
{
    stopLoader();
    if (isLoading())
        stopQueryThread();
    if (m_songAlbumViewController)
        m_songAlbumViewController->deactivate();
    m_songsArrayController->setSelectionIndexes({});
    PCMediaViewController::deactivate();
}

void PCMusicSongsVisualViewController::clearAlbums()
{
    if (m_songAlbumViewController)
        m_songAlbumViewController->clearAlbums();
    stopLoader();
    if (isLoading())
        stopQueryThread();
    m_songsArrayController->setFilterPredicate({});
    m_songsArrayController->removeAllObjects();
    m_songsArrayController->setSelectionIndexes({});
}

// --- Order ------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::order(qint64 orderType)
{
    if ((orderType == m_orderType && activateStatus() == 0)
        || (m_orderType == PCMusicContent::SortArtistAndAlbum && orderType == m_lastSelectedOrderType))
        return;
    m_orderType = orderType;
    m_lastSelectedOrderType = orderType;
    const QString text = m_keyString.value_or(QString());
    if (isAlbumMode()) {
        if (m_songsListViewController) {
            m_songsArrayController->setFilterPredicate({});
            m_songsListViewController->view()->hide();
        }
        makeAlbumView();
        m_songAlbumViewController->setKeepKeyString(true);
        m_songAlbumViewController->setOrderType(orderType);
        m_songAlbumViewController->activate();
        m_songAlbumViewController->setKeyString(text);
        m_songAlbumViewController->view()->show();
        if (!text.isEmpty())
            m_songAlbumViewController->searchMedia(text);
        return;
    }
    if (m_songAlbumViewController)
        m_songAlbumViewController->view()->hide();
    makeListView();
    m_songsListViewController->view()->show();
    if (!text.isEmpty())
        applySearchFilter(text);
    if (isLoading())
        stopQueryThread();
    loadSongs();
    sortSongs();
    updateThumbnail();
    tileVisibleRows();
}

void PCMusicSongsVisualViewController::makeListView()
{
    if (m_songsListViewController)
        return;
    m_songsListViewController = OBLViewController::make<PCListViewController>();
    m_songsListViewController->setArrayController(m_songsArrayController.get());
    QWidget* list = m_songsListViewController->view();
    list->setParent(view());
    list->setGeometry(view()->rect());
    PCCollectionView* collection = m_songsListViewController->collectionView();
    collection->setSelectionModel(m_songsArrayController->selectionModel());
    collection->setKeyboradDelegate(this);
    collection->setItemDelegate(new BlankRowDelegate(collection));
    // Every row is itemHeight high and the list scrolls by points, so that a
    // row's frame follows from its number.
    collection->setGridSize(QSize());
    collection->setSpacing(0);
    // One row under another, all alike: the list's layout of thousands of
    // songs is then a product instead of a walk over every row.
    collection->setViewMode(QListView::ListMode);
    collection->setFlow(QListView::TopToBottom);
    collection->setWrapping(false);
    collection->setUniformItemSizes(true);
    collection->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    collection->setSelectionMode(QAbstractItemView::ExtendedSelection);
    collection->setStyleSheet(QStringLiteral("background: white;"));
    connect(collection->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { tileVisibleRows(); });
    // The rows follow the viewport's size.
    class ViewportWatcher : public QObject
    {
    public:
        explicit ViewportWatcher(PCMusicSongsVisualViewController* page) : m_page(page) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                QMetaObject::invokeMethod(m_page, [page = QPointer(m_page)] {
                    if (page)
                        page->tileVisibleRows();
                }, Qt::QueuedConnection);
            return false;
        }

    private:
        PCMusicSongsVisualViewController* m_page;
    };
    auto* watcher = new ViewportWatcher(this);
    watcher->setParent(collection->viewport());
    collection->viewport()->installEventFilter(watcher);
}

// --- Loading ------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::loadSongs()
{
    m_songsArrayController->setSelectionIndexes({});
    if (m_songsListViewController)
        m_songsListViewController->collectionView()->verticalScrollBar()->setValue(0);
    if (!m_isNotFirstLoad) {
        m_contentType = ContentLibraryChanged;
        m_isNotFirstLoad = true;
    }
    switch (m_contentType) {
    case ContentWithoutSearch:
        reloadSongsWithoutSearch();
        break;
    case ContentMapStatusStale:
        refreshMapStatus();
        m_contentType = ContentCurrent;
        break;
    case ContentNeverLoaded:
    case ContentLibraryChanged:
        loadSongsData();
        m_contentType = ContentCurrent;
        break;
    default:
        break;
    }
}

void PCMusicSongsVisualViewController::stopLoader()
{
    // A dropped load leaves the page to load again at its next chance.
    if (m_loader.cancel() && m_contentType >= ContentCurrent)
        m_contentType = ContentLibraryChanged;
}

void PCMusicSongsVisualViewController::loadSongsData()
{
    stopLoader();
    m_songsArrayController->removeAllObjects();
    m_songContents.clear();
    const qint64 orderType = m_orderType;
    m_loader.load(
        this, [orderType](PCMusicContent& song) { song.generateMusicKeyword(orderType); },
        sortDescriptorsOf(orderType), [this](PCMusicContentList songs) { songsLoaded(std::move(songs)); });
    // The rows in sight are made while the load reads, not after it.
    fillRowPool();
}

void PCMusicSongsVisualViewController::fillRowPool()
{
    if (!m_songsListViewController || !m_songsListViewController->isViewLoaded())
        return;
    // The rows' stand-in cover is decoded once, here while the load reads
    // rather than when the first rows are filled.
    PCMusicContent::defaultImage();
    QWidget* viewport = m_songsListViewController->collectionView()->viewport();
    const qsizetype inSight = viewport->height() / itemHeight + 2;
    while (qsizetype(m_rowPool.size()) + m_rowItems.size() < inSight) {
        auto item = OBLViewController::make<PCMusicSongListItem>();
        item->view()->setParent(viewport);
        item->prepareView();
        item->view()->hide();
        m_rowPool.push_back(std::move(item));
    }
}

void PCMusicSongsVisualViewController::songsLoaded(PCMusicContentList songs)
{
    m_songContents = std::move(songs);
    // The songs come sorted by the order's own descriptors and with their
    // keywords: showing them is the one arrangement, without a sort.
    if (!isAlbumMode() && hasSortDescriptors(m_orderType)) {
        applySortDescriptors();
        m_songsArrayController->setSortedContent(m_songContents);
    } else {
        m_songsArrayController->setContent(m_songContents);
    }
    m_songsArrayController->setSelectionIndexes({});
    if (isAlbumMode())
        return;
    // The list takes its new length now rather than at its next turn, so
    // that the rows and the scroll bar are painted together, once.
    if (m_songsListViewController && m_songsListViewController->isViewLoaded())
        m_songsListViewController->collectionView()->doItemsLayout();
    if (m_keyString)
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PCMusicSearchFieldNotification"), *m_keyString));
    updateThumbnail();
    tileVisibleRows();
}

void PCMusicSongsVisualViewController::reloadSongsWithoutSearch()
{
    m_songsArrayController->setFilterPredicate({});
    clearAlbums();
    m_songsArrayController->setContent(m_songContents);
}

void PCMusicSongsVisualViewController::applySortDescriptors()
{
    if (hasSortDescriptors(m_orderType))
        m_songsArrayController->setSortDescriptors(sortDescriptorsOf(m_orderType));
}

void PCMusicSongsVisualViewController::sortSongs()
{
    applySortDescriptors();
    if (m_keyString)
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PCMusicSearchFieldNotification"), *m_keyString));
    m_songsArrayController->rearrangeObjects();
    for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects())
        song->generateMusicKeyword(m_orderType);
    for (const auto& item : std::as_const(m_rowItems))
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicKeyword"));
}

// --- Search ------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::applySearchFilter(const QString& text)
{
    // Case- and diacritic-insensitive, as the music pages fold names.
    const QString folded = PCGroupArrayController::searchFolded(text);
    m_songsArrayController->setFilterPredicate([folded](const PCMusicContent& song) {
        return PCGroupArrayController::searchFolded(song.musicName()).contains(folded);
    });
}

void PCMusicSongsVisualViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    if (isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->searchMedia(text);
        return;
    }
    applySearchFilter(text);
}

bool PCMusicSongsVisualViewController::cancelSearch()
{
    m_keyString.reset();
    if (isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->cancelSearch();
        return true;
    }
    m_songsArrayController->setFilterPredicate({});
    return true;
}

// --- Library changes ------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                   const QVariantList& updated)
{
    if (isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->updateMedia(added, removed, updated);
        return;
    }
    if (!m_songsListViewController)
        return;
    const QStringList addedIDs = musicChangeIDs(added);
    const QStringList removedIDs = musicChangeIDs(removed);
    const QStringList updatedIDs = musicChangeIDs(updated);
    if (addedIDs.isEmpty() && removedIDs.isEmpty() && updatedIDs.isEmpty())
        return;
    if (m_loader.isLoading()) {
        // The running load may have read the library before the change.
        loadSongsData();
        m_contentType = ContentCurrent;
        return;
    }
    if (isLoading())
        stopQueryThread();
    if (!removedIDs.isEmpty()) {
        const QSet<QString> gone(removedIDs.cbegin(), removedIDs.cend());
        PCMusicContentList leaving;
        for (const PCMusicContentPtr& song : std::as_const(m_songContents)) {
            if (gone.contains(song->musicUUID()))
                leaving.append(song);
        }
        m_songContents.removeIf([&gone](const PCMusicContentPtr& song) { return gone.contains(song->musicUUID()); });
        m_songsArrayController->removeObjects(leaving);
        m_songsArrayController->setSelectionIndexes({});
    }
    bool changed = false;
    for (const QString& id : addedIDs) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(id, 0);
        if (!file)
            continue;
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(m_orderType);
        m_songContents.append(song);
        m_songsArrayController->addObject(std::move(song));
        changed = true;
    }
    for (const QString& id : updatedIDs) {
        for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects()) {
            if (song->musicUUID() == id) {
                song->refresh();
                changed = true;
                break;
            }
        }
    }
    if (changed)
        sortSongs();
    updateThumbnail();
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
    m_contentType = ContentCurrent;
    tileVisibleRows();
}

// --- On-phone state ----------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::refreshMapStatus()
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_songContents)) {
        if (!song->musicUUID().isEmpty())
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    }
    for (const auto& item : std::as_const(m_rowItems))
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
}

void PCMusicSongsVisualViewController::refreshMapStatus(const PCMusicContentList& songs)
{
    QSet<QString> ids;
    for (const PCMusicContentPtr& song : songs) {
        if (song && !song->musicUUID().isEmpty())
            ids.insert(song->musicUUID());
    }
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_songContents)) {
        if (ids.contains(song->musicUUID()))
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    }
    for (const auto& item : std::as_const(m_rowItems))
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicMapStatus"));
}

void PCMusicSongsVisualViewController::updateMapStatus(const QVariant& info)
{
    if (isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->updateMapStatus(info);
        return;
    }
    const QVariantMap map = info.toMap();
    const QVariantList changed = map.value(QStringLiteral("updateArray")).toList();
    if (!m_songsListViewController || changed.isEmpty())
        return;
    const auto asSongs = [](const QVariantList& items) {
        PCMusicContentList songs;
        for (const QVariant& item : items) {
            auto song = std::make_shared<PCMusicContent>();
            song->setMusicUUID(mapItemID(item));
            songs.append(std::move(song));
        }
        return songs;
    };
    refreshMapStatus(asSongs(changed));
    const QVariantList related = map.value(QStringLiteral("relatedUpdateArray")).toList();
    if (!related.isEmpty())
        refreshMapStatus(asSongs(related));
    if (m_hoverMusicContent) {
        if (m_songsArrayController->selectedObjects().contains(m_hoverMusicContent)) {
            reselect();
        } else if (const int row = m_songsArrayController->rowOf(m_hoverMusicContent.get()); row >= 0) {
            m_songsArrayController->setSelectionIndexes({row});
        }
        m_hoverMusicContent.reset();
    }
}

void PCMusicSongsVisualViewController::updateWholeMapStatus()
{
    if (isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->updateWholeMapStatus();
        return;
    }
    if (!m_songsListViewController)
        return;
    QScrollBar* bar = m_songsListViewController->collectionView()->verticalScrollBar();
    const int origin = bar->value();
    const QList<int> selected = m_songsArrayController->selectionIndexes();
    refreshMapStatus();
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setSelectionIndexes(selected);
    bar->setValue(origin);
    if (m_contentType == ContentMapStatusStale)
        m_contentType = ContentCurrent;
}

void PCMusicSongsVisualViewController::playingMusicChanged(const PCMusicContentPtr& playing)
{
    if (!isActive() || !m_songsListViewController || !playing)
        return;
    for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects()) {
        if (song->musicUUID() != playing->musicUUID())
            continue;
        song->refreshMusicPlayCount();
        if (m_orderType == PCMusicContent::SortPlayCount) {
            song->updateMusicKeyword();
            sortSongs();
            tileVisibleRows();
        }
        return;
    }
}

// --- Selection ------------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::selectionChanged()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    for (auto it = m_rowItems.cbegin(); it != m_rowItems.cend(); ++it)
        it.value()->setSelected(rows.contains(it.key()));
    PCMusicSongActions::publishSelection(m_songsArrayController->selectedObjects(), rows.isEmpty() ? 0 : rows.first());
}

void PCMusicSongsVisualViewController::reselect()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setSelectionIndexes(rows);
}

void PCMusicSongsVisualViewController::arrangedChanged()
{
    tileVisibleRows();
    const qsizetype count = m_songsArrayController->arrangedObjects().size();
    if (count == m_shownCount)
        return;
    m_shownCount = count;
    if (m_musicSongsViewDelegate)
        m_musicSongsViewDelegate->musicSongViewContentUpdated(this, m_songsArrayController->arrangedObjects());
}

void PCMusicSongsVisualViewController::musicAlbumViewContentUpdated(PCMusicAlbumViewController*,
                                                                    const PCMusicContentList& contents)
{
    if (m_musicSongsViewDelegate)
        m_musicSongsViewDelegate->musicSongViewContentUpdated(this, contents);
}

// --- Rows in sight ------------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::tileVisibleRows()
{
    if (!m_songsListViewController || !m_songsListViewController->isViewLoaded())
        return;
    PCCollectionView* collection = m_songsListViewController->collectionView();
    QWidget* viewport = collection->viewport();
    const PCMusicContentList& arranged = m_songsArrayController->arrangedObjects();
    const int top = collection->verticalScrollBar()->value();
    int first = 0;
    int last = -1;
    if (!arranged.isEmpty() && collection->isVisible()) {
        first = std::max(0, top / itemHeight);
        last = std::min<int>(int(arranged.size()) - 1, (top + viewport->height()) / itemHeight);
    }
    const QList<int> selected = m_songsArrayController->selectionIndexes();
    for (auto it = m_rowItems.begin(); it != m_rowItems.end();) {
        if (it.key() >= first && it.key() <= last && it.key() < arranged.size()
            && it.value()->representedObject() == arranged.at(it.key())) {
            ++it;
            continue;
        }
        if (it.value()->isViewLoaded())
            it.value()->view()->hide();
        m_rowPool.push_back(it.value());
        it = m_rowItems.erase(it);
    }
    for (int row = first; row <= last; ++row) {
        std::shared_ptr<PCMusicSongListItem> item = m_rowItems.value(row);
        if (!item) {
            if (!m_rowPool.empty()) {
                item = std::move(m_rowPool.back());
                m_rowPool.pop_back();
            } else {
                item = OBLViewController::make<PCMusicSongListItem>();
                item->view()->setParent(viewport);
            }
            item->setListItemDelegate(this);
            item->setRepresentedObject(arranged.at(row));
            m_rowItems.insert(row, item);
        }
        item->setSelected(selected.contains(row));
        item->view()->setGeometry(0, row * itemHeight - top, viewport->width(), itemHeight);
        item->view()->show();
    }
}

PCMusicSongListItem* PCMusicSongsVisualViewController::rowItemAt(int row) const
{
    const auto found = m_rowItems.constFind(row);
    return found == m_rowItems.cend() ? nullptr : found.value().get();
}

int PCMusicSongsVisualViewController::rowOfItem(const PCMusicSongListItem* item) const
{
    for (auto it = m_rowItems.cbegin(); it != m_rowItems.cend(); ++it) {
        if (it.value().get() == item)
            return it.key();
    }
    return -1;
}

// --- Thumbnail pass --------------------------------------------------------------------------------------------

bool PCMusicSongsVisualViewController::isLoading() const
{
    const std::scoped_lock lock(m_conditionLock);
    return m_isLoading;
}

void PCMusicSongsVisualViewController::stopQueryThread()
{
    m_stopLoading.store(true);
    {
        std::unique_lock lock(m_conditionLock);
        m_condition.wait(lock, [this] { return !m_isLoading; });
    }
    if (m_thumbnailThread.joinable())
        m_thumbnailThread.join();
    releaseCoverIndex();
}

void PCMusicSongsVisualViewController::releaseCoverIndex()
{
    m_coverIndexContent.clear();
    m_coverIndex.clear();
    m_coverIndexNext.clear();
}

void PCMusicSongsVisualViewController::updateThumbnail()
{
    stopQueryThread();
    // What the pass reads is made here and never changes: it never sees a
    // song, which only the main thread touches.
    std::vector<std::pair<QString, bool>> pairs;
    const PCMusicContentList& arranged = m_songsArrayController->arrangedObjects();
    pairs.reserve(std::size_t(arranged.size()));
    for (const PCMusicContentPtr& song : arranged)
        pairs.emplace_back(song->musicUUID(), song->hasThumbnail());
    m_stopLoading.store(false);
    {
        const std::scoped_lock lock(m_conditionLock);
        m_isLoading = true;
    }
    const QPointer<PCMusicSongsVisualViewController> page(this);
    m_thumbnailThread = std::thread([this, page, pairs = std::move(pairs)] {
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        std::vector<std::pair<QString, QImage>> covers;
        const auto handBack = [&] {
            if (covers.empty())
                return;
            // Queued to the page: a page that is gone takes nothing.
            OBLMainThread::async([page, covers = std::move(covers)] {
                if (page)
                    page->deliverThumbnails(covers);
            });
            covers.clear();
        };
        for (const auto& [uuid, hasThumbnail] : pairs) {
            if (m_stopLoading.load())
                break;
            if (hasThumbnail)
                continue;
            QImage cover = cache->thumbnailForMediaUUID(uuid, 1);
            if (cover.isNull())
                cover = PCMusicContent::defaultImage();
            covers.emplace_back(uuid, std::move(cover));
            if (covers.size() >= kCoversPerHop)
                handBack();
        }
        if (!m_stopLoading.load()) {
            handBack();
            // The last batch is in: the index lets the content's songs go.
            OBLMainThread::async([page] {
                if (page)
                    page->releaseCoverIndex();
            });
        }
        {
            const std::scoped_lock lock(m_conditionLock);
            m_isLoading = false;
        }
        m_condition.notify_all();
    });
}

void PCMusicSongsVisualViewController::deliverThumbnails(const std::vector<std::pair<QString, QImage>>& covers)
{
    if (m_coverIndexContent.constData() != m_songContents.constData()
        || m_coverIndexContent.size() != m_songContents.size()) {
        m_coverIndexContent = m_songContents;
        m_coverIndex.clear();
        m_coverIndex.reserve(m_coverIndexContent.size());
        m_coverIndexNext.assign(std::size_t(m_coverIndexContent.size()), -1);
        // From the end, so that each UUID's chain runs in content order.
        for (qsizetype at = m_coverIndexContent.size() - 1; at >= 0; --at) {
            const QString& uuid = m_coverIndexContent.at(at)->musicUUID();
            const auto known = m_coverIndex.find(uuid);
            if (known == m_coverIndex.end()) {
                m_coverIndex.insert(uuid, at);
            } else {
                m_coverIndexNext[std::size_t(at)] = *known;
                *known = at;
            }
        }
    }
    // A UUID twice in a batch: its last cover, as one pass over the songs
    // with the batch by UUID gave.
    QHash<QString, const QImage*> byID;
    for (const auto& [uuid, cover] : covers)
        byID.insert(uuid, &cover);
    for (auto cover = byID.cbegin(); cover != byID.cend(); ++cover) {
        const auto first = m_coverIndex.constFind(cover.key());
        if (first == m_coverIndex.cend())
            continue;
        for (qsizetype at = *first; at >= 0; at = m_coverIndexNext[std::size_t(at)]) {
            const PCMusicContentPtr& song = m_coverIndexContent.at(at);
            if (song->hasThumbnail())
                continue;
            song->setMusicThumbnail(*cover.value());
            ++m_thumbnailsDelivered;
        }
    }
    for (const auto& item : std::as_const(m_rowItems))
        item->observeValueForKeyPath(QStringLiteral("representedObject.musicThumbnail"));
}

// --- Playing ------------------------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::playFrom(const PCMusicContentList& songs, int index)
{
    PCMediaOperation::sharedPCMediaOperation()->playMusic(PCMusicSongActions::playEntries(songs), index, true);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSICGROUP));
}

void PCMusicSongsVisualViewController::playMedia()
{
    if (!m_songsListViewController || isAlbumMode()) {
        if (m_songAlbumViewController)
            m_songAlbumViewController->playMedia();
        return;
    }
    const PCMusicContentList& arranged = m_songsArrayController->arrangedObjects();
    if (arranged.isEmpty())
        return;
    const QList<int> selected = m_songsArrayController->selectionIndexes();
    playFrom(arranged, selected.isEmpty() ? 0 : selected.first());
    reselect();
}

void PCMusicSongsVisualViewController::play()
{
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    if (selected.isEmpty())
        return;
    playFrom(selected, 0);
}

// --- Menus --------------------------------------------------------------------------------------------------------

std::unique_ptr<QMenu> PCMusicSongsVisualViewController::playlistMenu()
{
    return PCMusicSongActions::playlistMenu(this, [this](const QAction* item) { addToPlaylist(item); });
}

std::unique_ptr<QMenu> PCMusicSongsVisualViewController::phoneMenu()
{
    return PCMusicSongActions::phoneMenu(this, graySendToPhone(), [this](const QAction* item) { moveToPhone(item); });
}

std::unique_ptr<QMenu> PCMusicSongsVisualViewController::contextMenu()
{
    return PCMusicSongActions::songContextMenuOf(this, true, m_songsArrayController->selectionIndexes().size() == 1);
}

QMenu* PCMusicSongsVisualViewController::shownContextMenu() const
{
    return m_shownMenu;
}

void PCMusicSongsVisualViewController::popUp(std::unique_ptr<QMenu> menu, const QPoint& at)
{
    PCMusicSongActions::keepAsShownMenu(m_shownMenu, std::move(menu))->popup(at);
}

// --- Menu actions ---------------------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::addToPlaylist(const QAction* item)
{
    PCMusicSongActions::addToPlaylistKeepingSelection(item, *m_songsArrayController);
}

QStringList PCMusicSongsVisualViewController::selectedSongsArray() const
{
    return m_songsArrayController->selectedUUIDs();
}

void PCMusicSongsVisualViewController::restoreSelectedSongs(const QStringList& uuids)
{
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setSelectionIndexes(m_songsArrayController->rowsOfUUIDs(uuids));
}

void PCMusicSongsVisualViewController::getInfo()
{
    const QStringList uuids = selectedSongsArray();
    PCLogControl::outputLog("start:songInformation enter:PCMusicSongsVisualViewController");
    if (!uuids.isEmpty()) {
        QList<PCMediaOperation::SongInfoItem> records;
        for (const QVariant& record : PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia())
            records.append(record.toMap());
        PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(records);
    } else {
        PCLogControl::outputLog("no select media:%i", int(uuids.size()));
    }
    restoreSelectedSongs(uuids);
}

void PCMusicSongsVisualViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia());
}

void PCMusicSongsVisualViewController::removeFromDisk()
{
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    if (!PCMediaOperation::sharedPCMediaOperation()->removeMusic(
            PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia()))
        return;
    const QSet<const PCMusicContent*> gone = [&selected] {
        QSet<const PCMusicContent*> set;
        for (const PCMusicContentPtr& song : selected)
            set.insert(song.get());
        return set;
    }();
    m_songContents.removeIf([&gone](const PCMusicContentPtr& song) { return gone.contains(song.get()); });
    m_songsArrayController->removeObjects(selected);
    if (m_songsArrayController->arrangedObjects().isEmpty())
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_MUSICEMPTY));
    m_contentType = ContentCurrent;
}

// --- Phone ------------------------------------------------------------------------------------------------------------

std::optional<QVariantList> PCMusicSongsVisualViewController::selectMedia() const
{
    return PCMusicSongActions::selectMedia();
}

bool PCMusicSongsVisualViewController::graySendToPhone() const
{
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const PCMusicContentPtr& song) { return song->musicMapStatus() == 0; });
}

void PCMusicSongsVisualViewController::moveToPhone(const QAction* item)
{
    PCMusicSongActions::moveToPhone(PCMusicSongActions::menuObjectOf(item).toString(), false,
                                    [this](const QString& deviceUUID) {
                                        if (const std::optional<QVariantList> songs = selectMedia())
                                            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs,
                                                                                                         deviceUUID);
                                    });
}

void PCMusicSongsVisualViewController::sendToActiveDevice()
{
    PCMusicSongActions::sendToActiveDevice(false, [this](const QString& deviceUUID) {
        if (const std::optional<QVariantList> songs = selectMedia())
            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs, deviceUUID);
    });
}

void PCMusicSongsVisualViewController::listViewItemAddToDevice(PCMusicSongListItem* item)
{
    m_hoverMusicContent = item ? item->representedObject() : PCMusicContentPtr();
    if (!m_hoverMusicContent)
        return;
    PCMusicSongActions::indicatorTransfer(true, m_hoverMusicContent, m_songsArrayController->selectedObjects(),
                                          [](const PCMusicContent& song) { return song.musicMapStatus() < 1; });
}

void PCMusicSongsVisualViewController::listViewItemRemoveFromDevice(PCMusicSongListItem* item)
{
    m_hoverMusicContent = item ? item->representedObject() : PCMusicContentPtr();
    if (!m_hoverMusicContent)
        return;
    PCMusicSongActions::indicatorTransfer(false, m_hoverMusicContent, m_songsArrayController->selectedObjects(),
                                          [](const PCMusicContent& song) { return song.musicMapStatus() > 0; });
}

// --- Rows and keys ------------------------------------------------------------------------------------------------------

void PCMusicSongsVisualViewController::selectWithShift(PCMusicSongListItem* item, QMouseEvent* event)
{
    const int row = rowOfItem(item);
    if (row < 0)
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::NoModifier;
    if (modifiers & Qt::ShiftModifier) {
        itemClickWithShift(m_songsArrayController->selectionModel(), row, modifiers, 1);
        return;
    }
    // A plain click makes the row the anchor of a later Shift-click.
    itemClickWithShift(m_songsArrayController->selectionModel(), row, Qt::NoModifier, 1);
    if (modifiers & Qt::ControlModifier) {
        QList<int> rows = m_songsArrayController->selectionIndexes();
        if (!rows.removeOne(row))
            rows.append(row);
        m_songsArrayController->setSelectionIndexes(rows);
        return;
    }
    m_songsArrayController->setSelectionIndexes({row});
}

void PCMusicSongsVisualViewController::listViewItemWasDoubleClicked(PCMusicSongListItem* item, QMouseEvent*)
{
    const int row = rowOfItem(item);
    if (row < 0)
        return;
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC),
        QVariant(QVariantMap{{QStringLiteral("MusicPlaylist"),
                              QVariant::fromValue(m_songsArrayController->arrangedObjects())},
                             {QStringLiteral("MusicIndex"), row}})));
}

void PCMusicSongsVisualViewController::listViewItemWasRightClicked(PCMusicSongListItem* item, QMouseEvent* event)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !item || !item->representedObject())
        return;
    const int row = rowOfItem(item);
    if (row < 0)
        return;
    if (!m_songsArrayController->selectionIndexes().contains(row))
        m_songsArrayController->setSelectionIndexes({row});
    popUp(contextMenu(), event ? event->globalPosition().toPoint() : item->view()->mapToGlobal(QPoint()));
}

bool PCMusicSongsVisualViewController::collectionViewKeyDown(QKeyEvent* event)
{
    if (!event)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_songsArrayController->selectionIndexes().isEmpty())
            playMedia();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_songsArrayController->selectionIndexes().isEmpty())
            return false;
        removeFromDisk();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_songsListViewController)
            keyDirectWithShift(m_songsListViewController->collectionView(), m_songsArrayController->selectionModel(),
                               event);
        return true;
    default:
        return false;
    }
}
