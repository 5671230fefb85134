#include "PCGroupTileViewController.h"

#include "PCMediaDatabase.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"
#include "PCMusicContent.h"
#include "PCUpdateMedia.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>
#include <QVBoxLayout>

#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

namespace {

QVariantMap groupRecord(const PCGroupContent& group)
{
    const QString extend = group.groupGenre().isEmpty() ? group.groupUUID() : group.groupGenre();
    return {
        {QStringLiteral("PC_Group_Name"), group.groupName()},
        {QStringLiteral("PC_Group_Type"), group.groupType()},
        {QStringLiteral("PC_Group_Extend"), extend},
        {QStringLiteral("PC_Group_ID"), group.groupUUID()},
        {QStringLiteral("PC_Media_Type"), group.groupType()},
        {QStringLiteral("PC_Media_Map_Status"), group.groupMapStatus()},
    };
}

QList<int> selectedRowsOf(QItemSelectionModel* selection)
{
    QList<int> rows;
    for (const QModelIndex& index : selection->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

PCGroupTileViewController::PCGroupTileViewController()
    : m_tileArrayController(std::make_unique<PCGroupArrayController>())
{
    PCGroupArrayController* controller = m_tileArrayController.get();
    connect(controller, &QAbstractItemModel::modelReset, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::layoutChanged, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::rowsInserted, this, [this] { arrangedObjectsChanged(); });
    connect(controller, &QAbstractItemModel::rowsRemoved, this, [this] { arrangedObjectsChanged(); });
    connect(controller->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionIndexesChanged(); });
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"),
        [this](const OBLNotification& notification) { playingMusicChanged(notification); },
        OBLNotificationCenter::Delivery::MainThread);
    const std::pair<const char*, void (PCGroupTileViewController::*)()> handlers[] = {
        {"PC_NOTIFICATION_CREATEPLAYLIST", &PCGroupTileViewController::playlistCreated},
        {"PC_NOTIFICATION_CREATEALBUM", &PCGroupTileViewController::albumCreated},
        {"PC_NOTIFICATIONMERGEALBUM", &PCGroupTileViewController::musicAlbumMerged},
        {"PC_NOTIFICATION_REMOVEMUSICFROMPLAYLIST", &PCGroupTileViewController::musicRemovedFromPlaylist},
        {"PC_NOTIFICATION_REMOVEMUSICRECENT", &PCGroupTileViewController::musicRemoveRecent},
    };
    for (const auto& [name, handler] : handlers)
        m_observers << center->addObserver(
            QString::fromLatin1(name), [this, handler = handler](const OBLNotification&) { (this->*handler)(); },
            OBLNotificationCenter::Delivery::MainThread);
}

PCGroupTileViewController::~PCGroupTileViewController()
{
    removeBackSteps();
    m_lastContextMenu.reset();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    m_keyString.clear();
    m_groupTileViewDelegate = nullptr;
    if (m_tileCollectionView) {
        m_tileCollectionView->setCollectionDelegate(nullptr);
        m_tileCollectionView->setViewCtrl(nullptr);
    }
    m_tileArrayController->selectionModel()->disconnect(this);
    m_tileArrayController->disconnect(this);
    m_tileArrayController->emptyGroups();
}

std::unique_ptr<QWidget> PCGroupTileViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(4 * tileSide + 20, 2 * tileSide + 20);
    m_tileCollectionView = new DCCollectionView(view.get());
    // White behind the tiles through the palette: a style sheet here would
    // reach every plain view inside the tiles as well and paint them white
    // over the pictures and names.
    QPalette palette = m_tileCollectionView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_tileCollectionView->setPalette(palette);
    m_tileCollectionView->setCollectionDelegate(this);
    m_tileCollectionView->setViewCtrl(this);
    m_tileCollectionView->setScrollView(m_tileCollectionView);
    // The grid fills the page whatever size its container gives it.
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tileCollectionView);
    arrangedObjectsChanged();
    return view;
}

void PCGroupTileViewController::arrangedObjectsChanged()
{
    const PCGroupContentList arranged = m_tileArrayController->arrangedObjects();
    const bool countChanged = arranged.size() != m_shownGroups.size();
    m_shownGroups = arranged;
    if (m_tileCollectionView) {
        QVariantList items;
        for (qsizetype i = 0; i < m_shownGroups.size(); ++i)
            items.append(QVariant::fromValue(i));
        m_syncingSelection = true;
        m_tileCollectionView->reloadDataWithItems(items, {}, false);
        m_syncingSelection = false;
        syncTileSelection();
    }
    if (countChanged && m_groupTileViewDelegate)
        m_groupTileViewDelegate->groupTileViewContentUpdated(this, m_shownGroups);
}

void PCGroupTileViewController::selectionIndexesChanged()
{
    syncTileSelection();
    qint64 count = 0;
    const QVariantList records = selectedGroupArray(&count);
    if (records.isEmpty())
        return;
    const QList<int> rows = selectedRowsOf(m_tileArrayController->selectionModel());
    auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    center->doAction([&] {
        center->setSelectedMedia(records);
        center->setFirstMediaIndex(rows.first());
        center->setSelectedMediaCount(count);
        center->setIsMediaSelected(true);
        center->setIsGroup(true);
        return true;
    });
}

void PCGroupTileViewController::syncTileSelection()
{
    if (!m_tileCollectionView)
        return;
    const QList<int> rows = selectedRowsOf(m_tileArrayController->selectionModel());
    m_syncingSelection = true;
    m_tileCollectionView->selectItemsAtIndexes(rows);
    m_syncingSelection = false;
    for (int i = 0; i < m_shownGroups.size(); ++i)
        if (PCTileViewItem* tile = tileAt(i))
            tile->setSelected(rows.contains(i));
}

void PCGroupTileViewController::collectionViewSelectionChanged(DCCollectionView*)
{
    if (m_syncingSelection || !m_tileCollectionView)
        return;
    // A selection made on the grid itself (keys, rubber band) becomes the
    // array controller's.
    QItemSelection selection;
    for (int row : m_tileCollectionView->selectionIndexes()) {
        const QModelIndex index = m_tileArrayController->index(row, 0);
        selection.select(index, index);
    }
    m_tileArrayController->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect
                                                                   | QItemSelectionModel::Rows);
}

std::shared_ptr<OBLViewController> PCGroupTileViewController::collectionViewNewItemViewController(DCCollectionView*)
{
    auto tile = OBLViewController::make<PCTileViewItem>();
    tile->setTileViewItemDelegate(this);
    return tile;
}

void PCGroupTileViewController::collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller,
                                                           int index)
{
    auto* tile = qobject_cast<PCTileViewItem*>(controller);
    if (!tile || index < 0 || index >= m_shownGroups.size())
        return;
    tile->setTileViewItemDelegate(this);
    tile->setRepresentedObject(m_shownGroups.at(index));
    tile->view();
    tile->setSelected(m_tileArrayController->selectionModel()->isRowSelected(index));
}

PCTileViewItem* PCGroupTileViewController::tileAt(int index) const
{
    if (!m_tileCollectionView)
        return nullptr;
    return qobject_cast<PCTileViewItem*>(m_tileCollectionView->viewControllerForItem(index));
}

int PCGroupTileViewController::rowOf(const PCTileViewItem* item) const
{
    if (!item || !item->representedObject())
        return -1;
    return int(m_shownGroups.indexOf(item->representedObject()));
}

QVariantList PCGroupTileViewController::selectedGroupArray(qint64* count) const
{
    QVariantList records;
    for (const PCGroupContentPtr& group : m_tileArrayController->selectedObjects()) {
        if (!group)
            continue;
        records.append(groupRecord(*group));
        if (count)
            *count += group->groupContensCount();
    }
    return records;
}

qint64 PCGroupTileViewController::selectedGroupsContentsConunt() const
{
    qint64 count = 0;
    selectedGroupArray(&count);
    return count;
}

void PCGroupTileViewController::activate()
{
    PCMediaViewController::activate();
    cancelSearch();
    reloadGroupList(m_tileArrayController->groupType());
    if (m_tileArrayController->groupType() == PCGroupContent::TypePlaylist)
        orderGroupList(m_tileArrayController->groupOrderType());
    setSelectNull();
}

void PCGroupTileViewController::deactivate()
{
    m_tileArrayController->selectionModel()->clearSelection();
    cancelSearch();
    removeBackSteps();
    PCMediaViewController::deactivate();
}

void PCGroupTileViewController::restoreView()
{
    removeBackSteps();
}

void PCGroupTileViewController::removeBackSteps()
{
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
}

void PCGroupTileViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCGroupTileViewController::setFocus()
{
    if (m_tileCollectionView)
        m_tileCollectionView->setFocus();
}

void PCGroupTileViewController::setSelectNull()
{
    m_tileArrayController->setSelectedObjects({});
}

void PCGroupTileViewController::reloadGroupList(qint64 type)
{
    // The groups the user selected stay selected where the reload still
    // shows them.
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    m_tileArrayController->setKeyString(m_keyString);
    m_tileArrayController->reloadGroup(type);
    m_groupCount = m_tileArrayController->arrangedObjects().size();
    arrangedObjectsChanged();
    if (!remembered.isEmpty())
        m_tileArrayController->setSelectedObjects(remembered);
}

void PCGroupTileViewController::orderGroupList(qint64 orderType)
{
    m_tileArrayController->reorderGroup(orderType);
    arrangedObjectsChanged();
}

void PCGroupTileViewController::orderGroupList()
{
    m_tileArrayController->reorderGroup();
    arrangedObjectsChanged();
}

qint64 PCGroupTileViewController::orderType() const
{
    return m_tileArrayController->groupOrderType();
}

qint64 PCGroupTileViewController::groupType() const
{
    return m_tileArrayController->groupType();
}

void PCGroupTileViewController::refreshGroups()
{
    m_tileArrayController->refreshGroups();
}

void PCGroupTileViewController::refreshGroup(const QString& identifier)
{
    m_tileArrayController->refreshGroup(identifier);
}

void PCGroupTileViewController::refreshPlaylist(const QString& playlistUUID)
{
    m_tileArrayController->refreshPlaylist(playlistUUID);
}

void PCGroupTileViewController::reloadTimeGroupList(qint64 type)
{
    m_tileArrayController->setGroupType(type);
}

void PCGroupTileViewController::reloadGroupListDelay()
{
    reloadGroupList(m_tileArrayController->groupType());
}

void PCGroupTileViewController::playMedia()
{
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    const qint64 type = m_tileArrayController->groupType();
    const QVariantList selected = selectedGroupArray();
    if (!selected.isEmpty()) {
        operation->playMusicGroup(libraryGroupRecords(selected), true);
        if (type == PCGroupContent::TypeRecentMusic)
            refreshGroups();
        return;
    }
    QVariantList every;
    for (const PCGroupContentPtr& group : m_tileArrayController->arrangedObjects()) {
        if (!group)
            continue;
        const QString extend = group->groupGenre().isEmpty() ? group->groupUUID() : group->groupGenre();
        every.append(QVariantMap{{QStringLiteral("PC_Group_Name"), group->groupName()},
                                 {QStringLiteral("PC_Group_Type"), group->groupType()},
                                 {QStringLiteral("PC_Group_Extend"), extend},
                                 {QStringLiteral("PC_Group_ID"), group->groupUUID()}});
    }
    // The recently played list is played as it is, not made recent again.
    operation->playMusicGroup(libraryGroupRecords(every), type != PCGroupContent::TypeRecentMusic);
}

void PCGroupTileViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    m_tileArrayController->searchMedia(text);
    arrangedObjectsChanged();
}

bool PCGroupTileViewController::cancelSearch()
{
    if (m_keyString.isEmpty())
        return true;
    const qint64 type = m_tileArrayController->groupType();
    switch (type) {
    case PCGroupContent::TypeGalleryAlbum:
    case PCGroupContent::TypeGalleryEvent:
    case PCGroupContent::TypePlaylist:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
        m_tileArrayController->setContent(m_tileArrayController->groupCache(type));
        break;
    default:
        break;
    }
    m_tileArrayController->setSelectedObjects({});
    m_tileArrayController->setFilterPredicate(std::nullopt);
    m_keyString.clear();
    orderGroupList();
    return true;
}

void PCGroupTileViewController::contentViewClickWithShift(PCTileViewItem* item, QMouseEvent* event)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::NoModifier;
    QItemSelectionModel* selection = m_tileArrayController->selectionModel();
    if (modifiers & Qt::ShiftModifier) {
        itemClickWithShift(selection, row, modifiers, 2);
        return;
    }
    itemClickWithShift(selection, row, modifiers, 2);
    selection->select(m_tileArrayController->index(row, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PCGroupTileViewController::tileViewExpand(PCTileViewItem* item, QMouseEvent*)
{
    if (m_groupTileViewDelegate && item && item->representedObject())
        m_groupTileViewDelegate->groupTileViewExpand(this, item->representedObject());
}

void PCGroupTileViewController::tileViewRightClicked(PCTileViewItem* item, QMouseEvent* event)
{
    const int row = rowOf(item);
    if (row < 0 || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // A right click on a tile outside the selection selects it alone; the
    // menu then acts on what is selected.
    QItemSelectionModel* selection = m_tileArrayController->selectionModel();
    if (!selection->isRowSelected(row))
        selection->select(m_tileArrayController->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    checkGroupAACMusic(fileCheckGroupRecords(selectedGroupArray()));
    m_lastContextMenu = contextMenu();
    if (event)
        m_lastContextMenu->popup(event->globalPosition().toPoint());
}

void PCGroupTileViewController::playingMusicChanged(const OBLNotification& notification)
{
    const PCMusicContentPtr* playing = std::any_cast<PCMusicContentPtr>(&notification.object());
    if (!playing || !*playing)
        return;
    const qint64 type = m_tileArrayController->groupType();
    if (type != PCGroupContent::TypePlaylist && type != PCGroupContent::TypeMusicAlbum
        && type != PCGroupContent::TypeGenre && type != PCGroupContent::TypeArtist)
        return;
    // The arranged groups change on this thread while the search runs: the
    // worker walks a copy of their names and identifiers taken here, and
    // every result comes back to this thread queued.
    QList<std::pair<QString, QString>> groups;
    for (const PCGroupContentPtr& group : m_tileArrayController->arrangedObjects())
        groups.append({group->groupName(), group->groupUUID()});
    const PCMusicContent& song = **playing;
    QString wanted;
    if (type == PCGroupContent::TypeMusicAlbum)
        wanted = song.musicAlbum();
    else if (type == PCGroupContent::TypeGenre)
        wanted = song.musicGenre();
    else if (type == PCGroupContent::TypeArtist)
        wanted = song.musicArtist();
    const QString songID = song.musicUUID();
    QPointer<PCGroupTileViewController> page(this);
    QThreadPool::globalInstance()->start([page, groups, type, wanted, songID] {
        QStringList matched;
        if (type == PCGroupContent::TypePlaylist) {
            const auto database = PCMediaDatabase::sharedPCMediaDatabase();
            for (const auto& [name, identifier] : groups)
                if (database->isMusicExisted(songID, identifier))
                    matched.append(name);
        } else {
            for (const auto& [name, identifier] : groups) {
                if (name == wanted) {
                    matched.append(name);
                    break;
                }
            }
        }
        if (matched.isEmpty())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [page, matched] {
                if (!page)
                    return;
                for (const QString& name : matched)
                    page->updateGroupPlayCount(name);
                page->updateGroupFinished();
            },
            Qt::QueuedConnection);
    });
}

void PCGroupTileViewController::updateGroupPlayCount(const QString& groupName)
{
    const bool byPlayCount = orderType() == 17;
    for (const PCGroupContentPtr& group : m_tileArrayController->arrangedObjects()) {
        if (group->groupName() != groupName)
            continue;
        group->refreshGroupPlayCount();
        if (byPlayCount)
            group->refreshGroupDescription();
    }
}

void PCGroupTileViewController::updateGroupFinished()
{
    if (orderType() == 17)
        orderGroupList();
}

void PCGroupTileViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                            const QVariantList& updated)
{
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    const qint64 type = m_tileArrayController->groupType();
    auto holds = [&](qint64 mediaType) {
        for (const QVariantList* list : {&added, &removed, &updated})
            for (const QVariant& value : *list)
                if (const auto change = value.value<PCUpdateMediaPtr>(); change && change->mediaType() == mediaType)
                    return true;
        return false;
    };
    switch (type) {
    case PCGroupContent::TypeGalleryAlbum:
        if (!holds(3))
            return;
        reloadGroupList(type);
        orderGroupList();
        break;
    case PCGroupContent::TypeRecentMusic:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
    case PCGroupContent::TypeGenreAlbum:
        if (!holds(0))
            return;
        reloadGroupList(type);
        orderGroupList();
        break;
    case PCGroupContent::TypePlaylist:
        if (!holds(0))
            return;
        refreshGroups();
        orderGroupList();
        break;
    case PCGroupContent::TypeGalleryEvent:
        reloadGroupList(type);
        break;
    default:
        break;
    }
    m_tileArrayController->refreshContentToClean(type);
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    m_tileArrayController->setSelectedObjects(remembered);
}

void PCGroupTileViewController::refreshMapStatus()
{
    m_tileArrayController->refreshMapStatus(m_tileArrayController->groupType());
}

void PCGroupTileViewController::refreshMapStatus(const PCGroupContentList& groups)
{
    m_tileArrayController->refreshMapStatus(groups, m_tileArrayController->groupType());
}

void PCGroupTileViewController::updateMapStatus(const QVariant&)
{
    // Events and the other types both refresh every group of the type; the
    // selection stays, unless the hovered group is outside it.
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    refreshMapStatus();
    m_tileArrayController->setSelectedObjects(remembered);
    if (m_mouseOverGroupContent) {
        const PCGroupContentList selected = m_tileArrayController->selectedObjects();
        if (selected.contains(m_mouseOverGroupContent)) {
            // Set anew, so that the selection centre sees the new states.
            m_tileArrayController->setSelectedObjects({});
            m_tileArrayController->setSelectedObjects(selected);
        } else {
            m_tileArrayController->setSelectedObjects({m_mouseOverGroupContent});
        }
        m_mouseOverGroupContent.reset();
    }
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
}

void PCGroupTileViewController::updateWholeMapStatus()
{
    const int scrolled = m_tileCollectionView ? m_tileCollectionView->verticalScrollBar()->value() : 0;
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    refreshMapStatus();
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    m_tileArrayController->setSelectedObjects({});
    m_tileArrayController->setSelectedObjects(selected);
    if (m_tileCollectionView)
        m_tileCollectionView->verticalScrollBar()->setValue(scrolled);
    m_tileArrayController->refreshMapStatusToClean(m_tileArrayController->groupType());
}

void PCGroupTileViewController::playlistCreated()
{
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    const qint64 type = m_tileArrayController->groupType();
    if (type == PCGroupContent::TypeRecentMusic) {
        reloadGroupList(type);
        orderGroupList();
    } else if (type == PCGroupContent::TypePlaylist) {
        const std::optional<QString> filter = m_tileArrayController->filterPredicate();
        m_tileArrayController->setFilterPredicate(std::nullopt);
        m_tileArrayController->setContentMusicPlaylistType(PCGroupArrayController::StateRebuild);
        reloadGroupList(type);
        orderGroupList();
        m_tileArrayController->setFilterPredicate(filter);
    }
    m_tileArrayController->setSelectedObjects(remembered);
}

void PCGroupTileViewController::albumCreated()
{
    if (m_tileArrayController->groupType() != PCGroupContent::TypeGalleryAlbum)
        return;
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    const std::optional<QString> filter = m_tileArrayController->filterPredicate();
    m_tileArrayController->setFilterPredicate(std::nullopt);
    m_tileArrayController->setContentGalleryAlbumType(PCGroupArrayController::StateRebuild);
    reloadGroupList(PCGroupContent::TypeGalleryAlbum);
    orderGroupList();
    m_tileArrayController->setFilterPredicate(filter);
    m_tileArrayController->setSelectedObjects(remembered);
}

void PCGroupTileViewController::musicAlbumMerged()
{
    if (m_tileArrayController->groupType() != PCGroupContent::TypeMusicAlbum)
        return;
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    m_tileArrayController->setContentMusicAlbumType(PCGroupArrayController::StateRebuild);
    reloadGroupList(PCGroupContent::TypeMusicAlbum);
    orderGroupList();
    m_tileArrayController->setSelectedObjects(remembered);
}

void PCGroupTileViewController::musicRemovedFromPlaylist()
{
    if (m_tileArrayController->groupType() == PCGroupContent::TypePlaylist && orderType() == 17)
        orderGroupList();
}

void PCGroupTileViewController::musicRemoveRecent()
{
    if (m_tileArrayController->groupType() != PCGroupContent::TypeRecentMusic)
        return;
    const PCGroupContentList remembered = m_tileArrayController->selectedObjects();
    reloadGroupList(PCGroupContent::TypeRecentMusic);
    orderGroupList();
    m_tileArrayController->setSelectedObjects(remembered);
}
