#include "PCMusicSheetViewController.h"

#include "HubrixNotifications.h"
#include "OBLNotification.h"
#include "PCCoreDataMgr.h"
#include "PCGroupArrayController.h"
#include "PCBackgroundView.h"
#include "PCHoverTableView.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicListViewItem.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCSheetTableHeaderCell.h"
#include "PCTableHeaderView.h"
#include "PCTextFieldCell.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QSet>

#include <algorithm>

namespace {

using PCMusicSongActions::localized;

QStringList sheetMusicChangeIDs(const QVariantList& changes)
{
    QStringList ids;
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && change->mediaType() == 0)
            ids.append(change->mediaID());
    }
    return ids;
}

bool byNameCaseInsensitive(const PCMusicContentPtr& a, const PCMusicContentPtr& b)
{
    return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
}

// The comparison a column's sort key gives; the text columns compare
// case-insensitively, the numbers as numbers.
PCMusicSongsArrayController::Less columnOrder(int column, Qt::SortOrder order)
{
    using Song = PCMusicContentPtr;
    PCMusicSongsArrayController::Less less;
    switch (column) {
    case PCMusicSongsArrayController::ColumnName:
        less = byNameCaseInsensitive;
        break;
    case PCMusicSongsArrayController::ColumnAlbum:
        less = [](const Song& a, const Song& b) {
            return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicAlbum(), b->musicAlbum());
        };
        break;
    case PCMusicSongsArrayController::ColumnArtist:
        less = [](const Song& a, const Song& b) {
            return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicArtist(), b->musicArtist());
        };
        break;
    case PCMusicSongsArrayController::ColumnPlayCount:
        less = [](const Song& a, const Song& b) {
            return a->musicPlayCount().value_or(0) < b->musicPlayCount().value_or(0);
        };
        break;
    case PCMusicSongsArrayController::ColumnLength:
        less = [](const Song& a, const Song& b) { return a->musicDuration() < b->musicDuration(); };
        break;
    default:
        return {};
    }
    if (order == Qt::DescendingOrder)
        return [less](const Song& a, const Song& b) { return less(b, a); };
    return less;
}

// The two picture columns draw their picture as it is, centred: the
// indicator's own pictures mark the selection, so the cell never tints it.
class PictureCell : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (picture.isNull())
            return;
        const QSize size = picture.size().scaled(option.rect.size().boundedTo(QSize(20, 20)), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(option.rect.center());
        painter->drawImage(target, picture);
    }
};

} // namespace

PCMusicSheetViewController::PCMusicSheetViewController()
    : m_songsArrayController(std::make_unique<PCMusicSongsArrayController>())
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), [this](const OBLNotification&) { updatePlayingSong(); },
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
    selectionChanged();
}

PCMusicSheetViewController::~PCMusicSheetViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    m_loader.cancel();
    if (m_sheetTableView) {
        m_sheetTableView->setTableDelegate(nullptr);
        m_sheetTableView->setModel(nullptr);
    }
}

std::unique_ptr<QWidget> PCMusicSheetViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(760, 500);
    auto* table = new PCHoverTableView(view.get());
    m_sheetTableView = table;
    table->setModel(m_songsArrayController.get());
    table->setSelectionModel(m_songsArrayController->selectionModel());
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    auto* header = new PCTableHeaderView(table);
    table->setHorizontalHeader(header);
    static const char* const titleKeys[PCMusicSongsArrayController::ColumnCount] = {
        "", "", "Music_Sort_Name", "Music_Sort_AlbumName", "Music_Sort_ArtistName", "Music_Sort_PlayCount",
        "Music_Sort_SongLength",
    };
    for (int column = 0; column < PCMusicSongsArrayController::ColumnCount; ++column)
        header->setHeaderCell(column, std::make_unique<PCSheetTableHeaderCell>(
                                          *titleKeys[column] ? localized(titleKeys[column]) : QString()));
    // One text cell, black and cut at the tail, for every text column.
    auto* textCell = new PCTextFieldCell(table);
    textCell->setTextColor(Qt::black);
    for (int column = PCMusicSongsArrayController::ColumnName; column < PCMusicSongsArrayController::ColumnCount;
         ++column)
        table->setItemDelegateForColumn(column, textCell);
    auto* pictureCell = new PictureCell(table);
    table->setItemDelegateForColumn(PCMusicSongsArrayController::ColumnPlayingImage, pictureCell);
    table->setItemDelegateForColumn(PCMusicSongsArrayController::ColumnIndicator, pictureCell);
    table->setCornerWidget(new PCBackgroundView());
    header->setFixedHeight(headerHeight);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    const int widths[PCMusicSongsArrayController::ColumnCount] = {24, 30, 220, 160, 140, 80, 70};
    for (int column = 0; column < PCMusicSongsArrayController::ColumnCount; ++column)
        table->setColumnWidth(column, widths[column]);
    header->setSectionResizeMode(PCMusicSongsArrayController::ColumnPlayingImage, QHeaderView::Fixed);
    header->setSectionResizeMode(PCMusicSongsArrayController::ColumnIndicator, QHeaderView::Fixed);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { sortDescriptorsDidChange(column, order); });
    connect(header, &QHeaderView::sectionMoved, this, [header](int, int from, int to) {
        if (shouldReorderColumn(from, to))
            return;
        const QSignalBlocker blocked(header);
        header->moveSection(to, from);
    });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClick(index.row()); });
    table->setTableDelegate(this);
    table->setGeometry(view->rect());
    // The table fills the page as it changes size.
    class FrameWatcher : public QObject
    {
    public:
        explicit FrameWatcher(PCHoverTableView* table) : m_table(table) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize && m_table)
                m_table->setGeometry(static_cast<QWidget*>(watched)->rect());
            return false;
        }

    private:
        QPointer<PCHoverTableView> m_table;
    };
    auto* watcher = new FrameWatcher(table);
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    loadSongsData();
    return view;
}

void PCMusicSheetViewController::setDirty(qint64 state)
{
    if (m_contentType >= 2)
        m_contentType = int(state);
}

// --- Page life ---------------------------------------------------------------------------

void PCMusicSheetViewController::activate()
{
    PCMediaViewController::activate();
    view();
    loadSongs();
    updatePlayingSong();
    if (m_sheetTableView)
        m_sheetTableView->setFocus(Qt::OtherFocusReason);
    const bool hadSelection = !m_songsArrayController->selectionIndexes().isEmpty();
    cancelSearch();
    if (hadSelection && activateStatus() == 1)
        OBLNotificationCenter::defaultCenter()->post(QStringLiteral("UpdateToolBtn"));
}

void PCMusicSheetViewController::deactivate()
{
    cancelSearch();
    m_songsArrayController->setSelectionIndexes({});
    PCMediaViewController::deactivate();
}

void PCMusicSheetViewController::loadSongs()
{
    switch (m_contentType) {
    case 4:
        reloadSongsWithoutSearch();
        break;
    case 3:
        refreshMapStatus();
        break;
    case 0:
        // The view's own load may still run: it reads the same library.
        if (!m_loader.isLoading())
            loadSongsData();
        break;
    case 1:
        loadSongsData();
        break;
    default:
        return;
    }
    m_contentType = 2;
}

void PCMusicSheetViewController::loadSongsData()
{
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    const QString playingID = playing ? playing->musicUUID() : QString();
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setFilterPredicate({});
    m_songContents.clear();
    m_oldSelected.clear();
    m_songsArrayController->removeAllObjects();
    PCLogControl::outputLog("BeginSongs:%s", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    // The initial order is by name, as the fetch used to sort.
    m_loader.load(
        this,
        [playingID](PCMusicContent& song) {
            song.generateMusicKeyword(PCMusicContent::SortSongLength);
            if (!playingID.isEmpty() && playingID == song.musicUUID())
                song.updateMusicPlayingImage(true, false);
        },
        byNameCaseInsensitive,
        [this](PCMusicContentList loaded) {
            m_songContents = loaded;
            if (m_keyString && !m_keyString->isEmpty())
                applySearch(*m_keyString);
            m_songsArrayController->setContent(std::move(loaded));
            PCLogControl::outputLog("EndLoadSongs:%s", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
        });
}

void PCMusicSheetViewController::reloadSongsWithoutSearch()
{
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setFilterPredicate({});
    m_songsArrayController->setContent(m_songContents);
}

// --- Search --------------------------------------------------------------------------------

void PCMusicSheetViewController::applySearch(const QString& text)
{
    const QString folded = PCGroupArrayController::searchFolded(text);
    m_songsArrayController->setFilterPredicate([folded](const PCMusicContent& song) {
        return PCGroupArrayController::searchFolded(song.musicName()).contains(folded)
               || PCGroupArrayController::searchFolded(song.musicArtist()).contains(folded)
               || PCGroupArrayController::searchFolded(song.musicAlbum()).contains(folded);
    });
}

void PCMusicSheetViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    m_songsArrayController->setSelectionIndexes({});
    // Every library size is searched alike; a library of exactly 40 songs
    // once got a case-sensitive search of its own.
    applySearch(text);
}

bool PCMusicSheetViewController::cancelSearch()
{
    if (!m_keyString || m_keyString->isEmpty())
        return true;
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setFilterPredicate({});
    if (m_songsArrayController->arrangedObjects().size() != m_songContents.size())
        m_songsArrayController->setContent(m_songContents);
    m_keyString.reset();
    return true;
}

// --- Library changes ----------------------------------------------------------------------------

void PCMusicSheetViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                             const QVariantList& updated)
{
    const QStringList addedIDs = sheetMusicChangeIDs(added);
    const QStringList removedIDs = sheetMusicChangeIDs(removed);
    const QStringList updatedIDs = sheetMusicChangeIDs(updated);
    if (addedIDs.isEmpty() && removedIDs.isEmpty() && updatedIDs.isEmpty())
        return;
    if (m_loader.isLoading()) {
        // The running load may have read the library before the change.
        loadSongsData();
        m_contentType = 2;
        return;
    }
    if (!removedIDs.isEmpty()) {
        const QSet<QString> gone(removedIDs.cbegin(), removedIDs.cend());
        PCMusicContentList leaving;
        for (const PCMusicContentPtr& song : std::as_const(m_songContents)) {
            if (gone.contains(song->musicUUID()))
                leaving.append(song);
        }
        m_songContents.removeIf([&gone](const PCMusicContentPtr& song) { return gone.contains(song->musicUUID()); });
        m_songsArrayController->removeObjects(leaving);
    }
    bool changed = false;
    for (const QString& id : addedIDs) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(id, 0);
        if (!file)
            continue;
        const bool shown = std::any_of(m_songContents.cbegin(), m_songContents.cend(),
                                       [&id](const PCMusicContentPtr& song) { return song->musicUUID() == id; });
        if (shown) {
            refreshMapStatus({id});
            continue;
        }
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(PCMusicContent::SortSongLength);
        m_songContents.append(song);
        // The content is a list of its own; the filter decides what shows.
        m_songsArrayController->addObject(std::move(song));
        changed = true;
    }
    for (const QString& id : updatedIDs) {
        for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects()) {
            if (song->musicUUID() == id) {
                song->refresh_2();
                changed = true;
                break;
            }
        }
    }
    if (changed) {
        const PCMusicContentList selected = m_songsArrayController->selectedObjects();
        const QHeaderView* header = m_sheetTableView ? m_sheetTableView->horizontalHeader() : nullptr;
        PCMusicSongsArrayController::Less less =
            header && header->sortIndicatorSection() >= 0
                ? columnOrder(header->sortIndicatorSection(), header->sortIndicatorOrder())
                : PCMusicSongsArrayController::Less();
        m_songsArrayController->setSortDescriptors(less ? less : PCMusicSongsArrayController::Less(byNameCaseInsensitive));
        m_songsArrayController->rearrangeObjects();
        m_songsArrayController->setSelectedObjects(selected);
    }
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
    m_contentType = 2;
}

// --- On-phone state -------------------------------------------------------------------------------

void PCMusicSheetViewController::refreshMapStatus()
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(m_songContents)) {
        if (!song->musicUUID().isEmpty())
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    }
    redraw();
}

void PCMusicSheetViewController::refreshMapStatus(const QStringList& uuids)
{
    PCMusicSongActions::refreshMapStatus(m_songContents, uuids);
    redraw();
}

void PCMusicSheetViewController::updateMapStatus(const QVariant& info)
{
    if (!PCMusicSongActions::refreshFromMapChange(info, [this](const QStringList& ids) { refreshMapStatus(ids); }))
        return;
    if (m_hoverMusicContent && !m_songsArrayController->selectedObjects().contains(m_hoverMusicContent)) {
        const int row = m_songsArrayController->rowOf(m_hoverMusicContent.get());
        m_oldSelected.clear();
        m_songsArrayController->setSelectionIndexes(row >= 0 ? QList<int>{row} : QList<int>{});
    } else {
        reselect();
    }
    m_hoverMusicContent.reset();
}

void PCMusicSheetViewController::updateWholeMapStatus()
{
    refreshMapStatus();
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
    reselect();
    if (m_scrollToTop && m_sheetTableView) {
        m_songsArrayController->setSelectionIndexes({});
        m_sheetTableView->verticalScrollBar()->setValue(0);
        m_sheetTableView->horizontalScrollBar()->setValue(0);
        m_scrollToTop = false;
    }
    if (m_contentType == 3)
        m_contentType = 2;
}

void PCMusicSheetViewController::updatePlayingSong()
{
    for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects())
        song->updateMusicPlayingImage(false, false);
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    if (playing) {
        for (const PCMusicContentPtr& song : m_songsArrayController->arrangedObjects()) {
            if (song->musicUUID() != playing->musicUUID())
                continue;
            song->refreshMusicPlayCount();
            song->updateMusicPlayingImage(true, false);
            const QHeaderView* header = m_sheetTableView ? m_sheetTableView->horizontalHeader() : nullptr;
            if (header && header->sortIndicatorSection() == PCMusicSongsArrayController::ColumnPlayCount) {
                m_songsArrayController->setSortDescriptors(
                    columnOrder(PCMusicSongsArrayController::ColumnPlayCount, header->sortIndicatorOrder()));
                m_songsArrayController->rearrangeObjects();
            }
            break;
        }
    }
    redraw();
}

void PCMusicSheetViewController::sortDescriptorsDidChange(int column, Qt::SortOrder order)
{
    PCMusicSongsArrayController::Less less = columnOrder(column, order);
    if (!less)
        return;
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    m_songsArrayController->setSortDescriptors(std::move(less));
    m_songsArrayController->rearrangeObjects();
    m_songsArrayController->setSelectedObjects(selected);
}

// --- Selection and codes ----------------------------------------------------------------------------

bool PCMusicSheetViewController::rowExists(int row) const
{
    return row >= 0 && row < m_songsArrayController->arrangedObjects().size();
}

PCMusicContentPtr PCMusicSheetViewController::songAt(int row) const
{
    return rowExists(row) ? m_songsArrayController->arrangedObjects().at(row) : PCMusicContentPtr();
}

void PCMusicSheetViewController::redraw()
{
    m_songsArrayController->allSongsChanged();
    if (m_sheetTableView)
        m_sheetTableView->viewport()->update();
}

void PCMusicSheetViewController::selectionChanged()
{
    tableViewSelectionDidChange();
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    PCMusicSongActions::publishSelection(m_songsArrayController->selectedObjects(), rows.isEmpty() ? 0 : rows.first());
}

void PCMusicSheetViewController::reselect()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setSelectionIndexes(rows);
}

void PCMusicSheetViewController::tableViewSelectionDidChange()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    if (m_sheetTableView && rows.contains(m_sheetTableView->hoverRowIndex()))
        m_sheetTableView->setHoverRowIndex(-1);
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    if (selected == m_oldSelected)
        return;
    // The songs, not their rows, carry the codes: a row may show another
    // song after a re-sort.
    PCMusicSongActions::markSelectedCodes(m_oldSelected, selected);
    m_oldSelected = selected;
    redraw();
}

void PCMusicSheetViewController::tableViewMouseMove(QAbstractItemView*, int row, const QEvent* event)
{
    if (event && isViewLoaded()) {
        QPointF global;
        if (event->isPointerEvent())
            global = static_cast<const QSinglePointEvent*>(event)->globalPosition();
        if (!global.isNull() && !view()->rect().contains(view()->mapFromGlobal(global.toPoint())))
            return;
    }
    if (!PCMusicSongActions::moveHoverCode(*m_songsArrayController, m_oldHoverRow, row))
        return;
    m_oldHoverRow = row;
    redraw();
}

void PCMusicSheetViewController::tableViewMouseExit(QAbstractItemView*, int row, const QEvent*)
{
    if (const PCMusicContentPtr song = songAt(row))
        PCMusicSongActions::setHoverCode(*song, false);
    m_oldHoverRow = -1;
    redraw();
}

void PCMusicSheetViewController::tableViewMouseDown(QAbstractItemView*, int row, int)
{
    m_mouseDownIndex = row;
    const PCMusicContentPtr song = songAt(row);
    if (!song)
        return;
    if (const std::optional<bool> sends = PCMusicSongActions::indicatorPressSends(song->musicMapStatus()))
        *sends ? addToDevice(song) : removeFromDevice(song);
}

QString PCMusicSheetViewController::indicatorToolTip(int code)
{
    return PCMusicSongActions::indicatorToolTip(code);
}

// --- Phone ---------------------------------------------------------------------------------------------

void PCMusicSheetViewController::transfer(bool send, const PCMusicContentPtr& song)
{
    if (!PCMusicListViewItem::mayStartPhoneTransfer(send))
        return;
    m_hoverMusicContent = song;
    if (!m_hoverMusicContent)
        return;
    PCMusicSongActions::indicatorTransfer(send, song, m_songsArrayController->selectedObjects(),
                                          [send](const PCMusicContent& candidate) {
                                              return send ? candidate.musicMapStatus() < 1
                                                          : candidate.musicMapStatus() > 0;
                                          });
}

void PCMusicSheetViewController::addToDevice(const PCMusicContentPtr& song)
{
    transfer(true, song);
}

void PCMusicSheetViewController::removeFromDevice(const PCMusicContentPtr& song)
{
    transfer(false, song);
}

std::optional<QVariantList> PCMusicSheetViewController::selectMedia() const
{
    return PCMusicSongActions::selectMedia();
}

bool PCMusicSheetViewController::graySendToPhone() const
{
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    return std::any_of(selected.cbegin(), selected.cend(), [](const PCMusicContentPtr& song) {
        return song->musicMapStatus() == CodeNotOnPhoneSelected;
    });
}

void PCMusicSheetViewController::moveToPhone(const QAction* item)
{
    PCMusicSongActions::moveToPhone(PCMusicSongActions::menuObjectOf(item).toString(), true,
                                    [this](const QString& deviceUUID) {
                                        if (const std::optional<QVariantList> songs = selectMedia())
                                            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs,
                                                                                                         deviceUUID);
                                    });
}

void PCMusicSheetViewController::sendToActiveDevice()
{
    PCMusicSongActions::sendToActiveDevice(true, [this](const QString& deviceUUID) {
        if (const std::optional<QVariantList> songs = selectMedia())
            PCMediaOperation::sharedPCMediaOperation()->sendMusicToDevice(*songs, deviceUUID);
    });
}

// --- Playing -------------------------------------------------------------------------------------------

void PCMusicSheetViewController::doubleClick(int clickedRow)
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    if (clickedRow < 0 || rows.isEmpty())
        return;
    checkMusic(PCMusicSongActions::playEntries(m_songsArrayController->arrangedObjects()), rows.first());
}

void PCMusicSheetViewController::playMedia()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    const PCMusicContentList& arranged = m_songsArrayController->arrangedObjects();
    if (rows.size() == 1)
        checkMusic(PCMusicSongActions::playEntries(arranged), rows.first());
    else if (rows.size() > 1)
        checkMusic(m_songsArrayController->selectedObjects(), 0);
    else
        checkMusic(arranged, 0);
    reselect();
}

void PCMusicSheetViewController::play()
{
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    if (rows.isEmpty())
        return;
    if (rows.size() == 1)
        checkMusic(m_songsArrayController->arrangedObjects(), rows.first());
    else
        checkMusic(PCMusicSongActions::playEntries(m_songsArrayController->selectedObjects()), 0);
}

void PCMusicSheetViewController::checkMusic(PCMusicContentList songs, int index)
{
    if (songs.isEmpty())
        return;
    const int checked = m_songsArrayController->selectionIndexes().size() == 1 ? index : 0;
    const PCMusicContentPtr song = songs.value(checked);
    QString dropped;
    if (song && !song->musicUUID().isEmpty() && !QFileInfo::exists(song->musicPath())) {
        const int answer = ShowMessageBox(localized("INVALID_PATH_TITLE"), 3, localized("IDS_Unexist_File"));
        bool hadRecord = false;
        if (answer == 1 && PCMusicSongActions::softDeleteMissingSong(song->musicUUID(), hadRecord)) {
            dropped = song->musicUUID();
            songs.removeAt(checked);
        } else if (answer == 1 && hadRecord) {
            // The library kept the song: nothing plays as if it had gone.
            return;
        }
    }
    // A start past the end after the last entry went is clamped; an empty
    // list plays nothing.
    int start = index;
    if (start >= songs.size())
        start = int(songs.size()) - 1;
    if (start < 0 || songs.at(start)->musicUUID().isEmpty())
        start = 0;
    if (!songs.isEmpty())
        PCMediaOperation::sharedPCMediaOperation()->playMusic(songs, start, true);
    if (!dropped.isEmpty()) {
        PCMusicContentList leaving;
        for (const PCMusicContentPtr& shown : m_songsArrayController->arrangedObjects()) {
            if (shown->musicUUID() == dropped)
                leaving.append(shown);
        }
        m_songContents.removeIf([&dropped](const PCMusicContentPtr& shown) { return shown->musicUUID() == dropped; });
        m_songsArrayController->removeObjects(leaving);
    }
    m_contentType = 2;
}

// --- Menus and actions ------------------------------------------------------------------------------------

std::unique_ptr<QMenu> PCMusicSheetViewController::playlistMenu()
{
    return PCMusicSongActions::playlistMenu(this, [this](const QAction* item) { addToPlaylist(item); });
}

std::unique_ptr<QMenu> PCMusicSheetViewController::phoneMenu()
{
    return PCMusicSongActions::phoneMenu(this, graySendToPhone(), [this](const QAction* item) { moveToPhone(item); });
}

std::unique_ptr<QMenu> PCMusicSheetViewController::contextMenu()
{
    return PCMusicSongActions::songContextMenuOf(this, !isAllAACMusicFile(), m_songsArrayController->selectionIndexes().size() == 1);
}

QMenu* PCMusicSheetViewController::contextMenu(QAbstractItemView*, int row)
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !rowExists(row))
        return nullptr;
    if (!m_songsArrayController->selectionIndexes().contains(row))
        m_songsArrayController->setSelectionIndexes({row});
    checkAACMusic(m_songsArrayController->selectedObjects());
    return PCMusicSongActions::keepAsShownMenu(m_shownMenu, contextMenu());
}

void PCMusicSheetViewController::addToPlaylist(const QAction* item)
{
    PCMusicSongActions::addToPlaylistKeepingSelection(item, *m_songsArrayController);
}

QStringList PCMusicSheetViewController::selectedSongsArray() const
{
    return m_songsArrayController->selectedUUIDs();
}

void PCMusicSheetViewController::restoreSelectedSongs(const QStringList& uuids)
{
    m_songsArrayController->setSelectionIndexes({});
    m_songsArrayController->setSelectionIndexes(m_songsArrayController->rowsOfUUIDs(uuids));
}

void PCMusicSheetViewController::getInfo()
{
    const QStringList uuids = selectedSongsArray();
    PCLogControl::outputLog("start:songInformation enter:PCMusicSheetViewController,count[%d]", int(uuids.size()));
    QList<PCMediaOperation::SongInfoItem> records;
    for (const QString& uuid : uuids) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(uuid, 0);
        records.append(QVariantMap{{QStringLiteral("PC_Media_ID"), uuid},
                                   {QStringLiteral("PC_Media_Path"),
                                    file ? file->mediaPath().value_or(QString()) : QString()}});
    }
    if (!uuids.isEmpty())
        PCMediaOperation::sharedPCMediaOperation()->getMusicInformation(records);
    else
        PCLogControl::outputLog("no select media:%i", int(uuids.size()));
    restoreSelectedSongs(uuids);
}

void PCMusicSheetViewController::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia());
}

void PCMusicSheetViewController::removeFromDisk()
{
    const PCMusicContentList selected = m_songsArrayController->selectedObjects();
    if (PCMediaOperation::sharedPCMediaOperation()->removeMusic(
            PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia()))
        m_songsArrayController->removeObjects(selected);
}

bool PCMusicSheetViewController::keyDown(QAbstractItemView* table, QKeyEvent* event)
{
    if (!event)
        return false;
    const QList<int> rows = m_songsArrayController->selectionIndexes();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!rows.isEmpty()) {
            PCMediaOperation::sharedPCMediaOperation()->playMusic(
                PCMusicSongActions::playEntries(m_songsArrayController->arrangedObjects()), rows.first(), true);
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!rows.isEmpty())
            removeFromDisk();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        keyDirectWithShift(table, m_songsArrayController->selectionModel(), event);
        return true;
    default:
        return false;
    }
}
