#include "PCMusicAlbumDetailViewController.h"

#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCCoreDataMgr.h"
#include "PCEditViewController.h"
#include "PCGroupArrayController.h"
#include "PCHoverTableView.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCMusicPlayerControl.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCNavigationCenter.h"
#include "PCPopupMenuButton.h"
#include "PCTextColours.h"
#include "PCUpdateMedia.h"
#include "QVMusicUniversalDataSource.h"
#include "VLPredicate.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSet>

using PCMusicSongActions::localized;

namespace {

const QString kDetailSongClass = QStringLiteral("object.item.audioItem.musicTrack");

bool byName(const PCMusicContentPtr& a, const PCMusicContentPtr& b)
{
    return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
}

// A number key first, the name breaking ties.
template<class Key>
PCMusicSongsArrayController::Less thenByName(Key key, bool descending)
{
    return [key, descending](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
        const auto ka = key(*a);
        const auto kb = key(*b);
        if (ka != kb)
            return descending ? kb < ka : ka < kb;
        return byName(a, b);
    };
}

} // namespace

PCMusicAlbumDetailViewController::PCMusicAlbumDetailViewController()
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
        QString::fromLatin1(PC_NOTIFICATIONRENAMETITLE),
        [this](const OBLNotification& notification) {
            // The records come as a list, alone or inside a variant.
            if (const auto* records = std::any_cast<QVariantList>(&notification.object()))
                musicTitleChanged(*records);
            else if (const auto* value = std::any_cast<QVariant>(&notification.object()))
                musicTitleChanged(*value);
        },
        OBLNotificationCenter::Delivery::MainThread);
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY),
        [this](const OBLNotification& notification) {
            if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
                setDirty(*state);
        },
        OBLNotificationCenter::Delivery::MainThread);
    connect(m_musicArrayController.get(), &PCMusicSongsArrayController::selectionIndexesChanged, this,
            [this] { updateSelection(); });
}

PCMusicAlbumDetailViewController::~PCMusicAlbumDetailViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (m_musicTableView) {
        m_musicTableView->setTableDelegate(nullptr);
        m_musicTableView->setModel(nullptr);
    }
}

void PCMusicAlbumDetailViewController::viewDidLoad()
{
    m_titleEditViewController = makeEditor(m_titleView);
    m_titleEditViewController->setBoldFont(true);
    m_descriptorEditViewController = makeEditor(m_descriptorView);
    m_descriptorEditViewController->setTextColor(PCTextColours::grey());

    auto* table = new PCHoverTableView(m_listView);
    m_musicTableView = table;
    table->setModel(m_musicArrayController.get());
    table->setSelectionModel(m_musicArrayController->selectionModel());
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; alternate-background-color: rgb(240, 240, "
                                        "240); color: black; }"));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // The album and artist are the header's: the rows show the name, the
    // plays and the length beside the two pictures.
    table->setColumnHidden(PCMusicSongsArrayController::ColumnAlbum, true);
    table->setColumnHidden(PCMusicSongsArrayController::ColumnArtist, true);
    table->setColumnWidth(PCMusicSongsArrayController::ColumnPlayingImage, 24);
    table->setColumnWidth(PCMusicSongsArrayController::ColumnIndicator, 30);
    table->setColumnWidth(PCMusicSongsArrayController::ColumnName, 420);
    table->setShowGrid(false);
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClick(index.row()); });
    table->setTableDelegate(this);
    table->setGeometry(m_listView->rect());
}

// --- Page life ------------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::activate()
{
    PCMusicDetailViewController::activate();
    cancelSearch();
    if (activateStatus() == 0 && m_groupOrderType == noOrderType)
        m_groupOrderType = PCMusicContent::SortTrackNumber;
    if (m_contentType == 3) {
        refreshMapStatus();
        m_contentType = 2;
    } else if (m_contentType == 0 || m_contentType == 1) {
        loadGroup();
        m_contentType = 2;
    }
    m_orderMenu = std::make_unique<QMenu>();
    const QPointer<PCMusicAlbumDetailViewController> page(this);
    for (const qint64 code : {PCMusicContent::SortTrackNumber, PCMusicContent::SortName,
                              PCMusicContent::SortSongLength, PCMusicContent::SortPlayCount,
                              PCMusicContent::SortFileSize}) {
        QAction* item = m_orderMenu->addAction(sortDescriptor(code));
        item->setData(code);
        item->setCheckable(true);
        item->setChecked(code == m_groupOrderType);
        connect(item, &QAction::triggered, m_orderMenu.get(), [page, item] {
            if (page)
                page->orderMusicAlbum(item);
        });
    }
    if (m_orderButn) {
        m_orderButn->setPopupMenu(m_orderMenu.get());
        m_orderButn->setButtonTitle(sortDescriptor(m_groupOrderType), 0);
    }
}

void PCMusicAlbumDetailViewController::clearSelection()
{
    m_musicArrayController->setSelectionIndexes({});
}

void PCMusicAlbumDetailViewController::setFocus()
{
    if (m_musicTableView)
        m_musicTableView->setFocus(Qt::OtherFocusReason);
}

void PCMusicAlbumDetailViewController::setDirty(qint64 state)
{
    if (m_contentType > 1)
        m_contentType = int(state);
}

// --- Loading and order ---------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::loadGroup()
{
    if (!m_groupContent)
        return;
    refreshAlbumDetail();
    loadGroupContents(m_groupContent);
}

void PCMusicAlbumDetailViewController::loadGroupContents(const PCGroupContentPtr& group)
{
    const PCMusicContentPtr playing = PCMusicPlayerControl::sharedPCMusicPlayerControl()->playingMusic();
    m_musicArrayController->setFilterPredicate({});
    m_albumMusicContents.clear();
    const VLPredicate albumSongs = VLPredicate::andOf({VLPredicate::equal(QStringLiteral("mediaClass"), kDetailSongClass),
                                                       VLPredicate::equal(QStringLiteral("mediaAlbum"),
                                                                          group->groupName())});
    const QList<VLSortDescriptor> byTrack{{QStringLiteral("mediaTrackNumber"), true}};
    qint64 plays = 0;
    PCMusicContentList songs;
    for (const PCMediaFilePtr& file : PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(nullptr, albumSongs,
                                                                                             byTrack)) {
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(PCMusicContent::SortName);
        if (playing && playing->musicUUID() == song->musicUUID())
            song->updateMusicPlayingImage(true, false);
        plays += file->mediaPlayFrequency().value_or(0);
        songs.append(std::move(song));
    }
    group->setGroupPlayCounts(plays);
    m_albumMusicContents = songs;
    m_musicArrayController->setContent(std::move(songs));
}

void PCMusicAlbumDetailViewController::reloadAlbum()
{
    loadGroup();
    orderGroup();
}

QString PCMusicAlbumDetailViewController::sortDescriptor(qint64 orderType)
{
    switch (orderType) {
    case PCMusicContent::SortName:
        return localized("Music_Sort_Name");
    case PCMusicContent::SortSongLength:
        return localized("Music_Sort_SongTime");
    case PCMusicContent::SortPlayCount:
        return localized("Music_Sort_PlayCount");
    case PCMusicContent::SortFileSize:
        return localized("Music_Sort_FileSize");
    case PCMusicContent::SortTrackNumber:
        return localized("Music_Sort_TrackNumber");
    default:
        return {};
    }
}

void PCMusicAlbumDetailViewController::orderMusicAlbum(const QAction* item)
{
    const qint64 code = item ? item->data().toLongLong() : 0;
    if (code == m_groupOrderType)
        return;
    orderMusicAlbumAction(code);
}

void PCMusicAlbumDetailViewController::orderMusicAlbumAction(qint64 orderType)
{
    m_groupOrderType = orderType;
    orderGroup();
    if (m_orderButn)
        m_orderButn->setButtonTitle(sortDescriptor(orderType), 0);
    if (m_orderMenu)
        for (QAction* item : m_orderMenu->actions())
            item->setChecked(item->data().toLongLong() == orderType);
}

void PCMusicAlbumDetailViewController::orderGroup()
{
    PCMusicSongsArrayController::Less less;
    switch (m_groupOrderType) {
    case PCMusicContent::SortName:
        less = byName;
        break;
    case PCMusicContent::SortSongLength:
        less = thenByName([](const PCMusicContent& s) { return s.musicDuration(); }, true);
        break;
    case PCMusicContent::SortPlayCount:
        less = thenByName([](const PCMusicContent& s) { return s.musicPlayCount().value_or(0); }, true);
        break;
    case PCMusicContent::SortFileSize:
        less = thenByName([](const PCMusicContent& s) { return s.musicSize(); }, true);
        break;
    case PCMusicContent::SortTrackNumber:
        less = thenByName([](const PCMusicContent& s) { return s.musicTrackNumber(); }, false);
        break;
    case PCMusicContent::SortRecentlyAdded:
        less = [](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
            if (a->musicImportDate() != b->musicImportDate())
                return b->musicImportDate() < a->musicImportDate();
            return a->musicName() < b->musicName();
        };
        break;
    default:
        break;
    }
    if (less)
        m_musicArrayController->setSortDescriptors(std::move(less));
    m_musicArrayController->rearrangeObjects();
    for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
        song->generateMusicKeyword(m_groupOrderType);
    redraw();
}

void PCMusicAlbumDetailViewController::refreshAlbumDetail()
{
    if (!m_groupContent || !isViewLoaded())
        return;
    if (!m_groupContent->groupName().isNull())
        m_titleEditViewController->setStringValue(m_groupContent->groupName());
    if (!m_groupContent->groupArtist().isNull())
        m_descriptorEditViewController->setStringValue(m_groupContent->groupArtist());
    m_detailImageView->setPixmap(QPixmap::fromImage(m_groupContent->groupThumbnail()));
    const auto showLine = [](QLabel* field, const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        field->show();
        field->setStyleSheet(QStringLiteral("color: black;"));
        field->setText(QStringLiteral("%1 %2").arg(localized(key), value));
    };
    showLine(m_detailField_1, "Music_Detail_ReleaseDate", m_groupContent->groupYear());
    showLine(m_detailField_2, "Music_Detail_Genre", m_groupContent->groupGenre());
    m_playsField->show();
    m_playsField->setStyleSheet(QStringLiteral("color: black;"));
    m_playsField->setText(
        QStringLiteral("%1 %2").arg(localized("Music_Detail_Plays")).arg(m_groupContent->groupPlayCounts()));
    refreshPhoneIndicator();
}

// --- Search -------------------------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::applyFilter(const QString& text)
{
    const QString folded = PCGroupArrayController::searchFolded(text);
    m_musicArrayController->setFilterPredicate([folded](const PCMusicContent& song) {
        return PCGroupArrayController::searchFolded(song.musicName()).contains(folded);
    });
    m_musicArrayController->rearrangeObjects();
}

void PCMusicAlbumDetailViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    applyFilter(text);
}

bool PCMusicAlbumDetailViewController::cancelSearch()
{
    if (m_keyString.isEmpty())
        return true;
    m_musicArrayController->setFilterPredicate({});
    m_keyString.clear();
    m_musicArrayController->rearrangeObjects();
    if (m_groupOrderType != PCMusicContent::SortTrackNumber)
        orderGroup();
    return true;
}

// --- Library, player and phone ---------------------------------------------------------------------

QStringList PCMusicAlbumDetailViewController::musicChangeIDs(const QVariantList& changes)
{
    QStringList ids;
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (change && change->mediaType() == 0)
            ids.append(change->mediaID());
    }
    return ids;
}

QString PCMusicAlbumDetailViewController::mapItemID(const QVariant& value)
{
    return PCMusicSongActions::mapItemID(value);
}

bool PCMusicAlbumDetailViewController::belongsToGroup(const PCMusicContent& song) const
{
    return m_groupContent && song.musicAlbum().compare(m_groupContent->groupName(), Qt::CaseInsensitive) == 0;
}

void PCMusicAlbumDetailViewController::removeSongs(const PCMusicContentList& songs)
{
    if (songs.isEmpty())
        return;
    songCollection().removeIf([&songs](const PCMusicContentPtr& song) { return songs.contains(song); });
    m_musicArrayController->removeObjects(songs);
}

void PCMusicAlbumDetailViewController::goBackLater(int steps)
{
    OBLMainThread::async([page = QPointer<PCMusicAlbumDetailViewController>(this), steps] {
        if (!page)
            return;
        const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
        for (int step = 0; step < steps && navigation->canUndo() && !navigation->isUndoing(); ++step)
            navigation->undo();
    });
}

void PCMusicAlbumDetailViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                   const QVariantList& updated)
{
    const QStringList addedIDs = musicChangeIDs(added);
    const QStringList removedIDs = musicChangeIDs(removed);
    const QStringList updatedIDs = musicChangeIDs(updated);
    if (addedIDs.isEmpty() && removedIDs.isEmpty() && updatedIDs.isEmpty())
        return;
    const QStringList selected = selectedSongsArray();
    const auto firstShown = [this](const QString& id) -> PCMusicContentPtr {
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
            if (song->musicUUID() == id)
                return song;
        return {};
    };
    bool removedAny = false;
    PCMusicContentList leaving;
    for (const QString& id : removedIDs)
        if (const PCMusicContentPtr song = firstShown(id))
            leaving.append(song);
    if (!leaving.isEmpty()) {
        removeSongs(leaving);
        removedAny = true;
    }
    for (const QString& id : addedIDs) {
        const PCMediaFilePtr file = PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(id, 0);
        if (!file || !m_groupContent || file->mediaAlbum().value_or(QString()) != m_groupContent->groupName())
            continue;
        PCMusicContentPtr song = PCMusicContent::initWithMediaFile_2(*file);
        song->generateMusicKeyword(m_groupOrderType);
        songCollection().append(song);
        m_musicArrayController->addObject(std::move(song));
    }
    bool updatedAny = false;
    leaving.clear();
    for (const QString& id : updatedIDs) {
        if (const PCMusicContentPtr song = firstShown(id)) {
            song->refresh();
            updatedAny = true;
            if (!belongsToGroup(*song))
                leaving.append(song);
        }
    }
    removeSongs(leaving);
    if (removedAny || updatedAny) {
        if (songCollection().isEmpty()) {
            goBackLater(1);
            return;
        }
        orderGroup();
        if (m_groupContent)
            m_groupContent->refreshGroup();
        refreshAlbumDetail();
    }
    restoreSelectedSongs(selected);
}

void PCMusicAlbumDetailViewController::musicTitleChanged(const QVariant& records)
{
    if (!isActive() || !records.isValid())
        return;
    for (const QVariant& record : records.toList()) {
        const QString id = record.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
            if (song->musicUUID() == id)
                song->refreshMusicTag();
    }
    redraw();
}

void PCMusicAlbumDetailViewController::playingMusicChanged(const PCMusicContentPtr& playing)
{
    if (!isActive())
        return;
    for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
        song->updateMusicPlayingImage(false, false);
    redraw();
    if (!playing)
        return;
    PCMusicContentPtr shown;
    for (const PCMusicContentPtr& song : m_musicArrayController->arrangedObjects())
        if (song->musicUUID() == playing->musicUUID()) {
            shown = song;
            break;
        }
    if (!shown)
        return;
    shown->refreshMusicPlayCount();
    const PCMusicContentList selected = m_musicArrayController->selectedObjects();
    const bool isSelected = std::any_of(selected.cbegin(), selected.cend(), [&shown](const PCMusicContentPtr& s) {
        return s->musicUUID() == shown->musicUUID();
    });
    shown->updateMusicPlayingImage(true, isSelected);
    if (m_groupOrderType == PCMusicContent::SortPlayCount) {
        shown->updateMusicKeyword();
        orderGroup();
    }
    if (m_groupContent) {
        m_groupContent->refreshGroupPlayCount();
        if (m_playsField)
            m_playsField->setText(
                QStringLiteral("%1 %2").arg(localized("Music_Detail_Plays")).arg(m_groupContent->groupPlayCounts()));
    }
    redraw();
}

void PCMusicAlbumDetailViewController::refreshMapStatus()
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMusicContentPtr& song : std::as_const(songCollection()))
        if (!song->musicUUID().isEmpty())
            song->setMusicMapStatus(pool->fetchMusicMapStatus(song->musicUUID()));
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(songCollection());
    refreshPhoneIndicator();
    redraw();
}

void PCMusicAlbumDetailViewController::refreshMapStatus(const QStringList& uuids)
{
    PCMusicSongActions::refreshMapStatus(songCollection(), uuids);
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(songCollection());
    refreshPhoneIndicator();
    redraw();
}

void PCMusicAlbumDetailViewController::updateMapStatus(const QVariant& info)
{
    if (!PCMusicSongActions::refreshFromMapChange(info, [this](const QStringList& ids) { refreshMapStatus(ids); }))
        return;
    if (m_hoverMusicContent) {
        const PCMusicContentList selected = m_musicArrayController->selectedObjects();
        if (!m_keyString.isEmpty())
            searchMedia(m_keyString);
        if (!selected.contains(m_hoverMusicContent)) {
            const int row = m_musicArrayController->rowOf(m_hoverMusicContent.get());
            m_musicArrayController->setSelectionIndexes(row >= 0 ? QList<int>{row} : QList<int>{});
        }
        m_hoverMusicContent.reset();
    }
}

void PCMusicAlbumDetailViewController::updateWholeMapStatus()
{
    const int scrolled = m_musicTableView ? m_musicTableView->verticalScrollBar()->value() : 0;
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    refreshMapStatus();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
    if (m_musicTableView)
        m_musicTableView->verticalScrollBar()->setValue(scrolled);
}

// --- Selection ------------------------------------------------------------------------------------------

void PCMusicAlbumDetailViewController::updateSelection()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    PCMusicSongActions::publishSelection(m_musicArrayController->selectedObjects(), rows.isEmpty() ? 0 : rows.first());
}

QStringList PCMusicAlbumDetailViewController::selectedSongsArray() const
{
    return m_musicArrayController->selectedUUIDs();
}

void PCMusicAlbumDetailViewController::restoreSelectedSongs(const QStringList& uuids)
{
    m_musicArrayController->setSelectionIndexes({});
    if (const QList<int> rows = m_musicArrayController->firstRowsOfUUIDs(uuids); !rows.isEmpty())
        m_musicArrayController->setSelectionIndexes(rows);
}

void PCMusicAlbumDetailViewController::reselect()
{
    const QList<int> rows = m_musicArrayController->selectionIndexes();
    m_musicArrayController->setSelectionIndexes({});
    m_musicArrayController->setSelectionIndexes(rows);
}

void PCMusicAlbumDetailViewController::redraw()
{
    m_musicArrayController->allSongsChanged();
    if (m_musicTableView)
        m_musicTableView->viewport()->update();
}

PCMusicContentPtr PCMusicAlbumDetailViewController::songAt(int row) const
{
    const PCMusicContentList& arranged = m_musicArrayController->arrangedObjects();
    return row >= 0 && row < arranged.size() ? arranged.at(row) : PCMusicContentPtr();
}
