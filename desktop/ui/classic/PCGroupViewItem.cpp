#include "PCGroupViewItem.h"

#include "HubrixConstants.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCContentsArray.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

QString groupRowText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QString postedGroupName(const OBLNotification& notification)
{
    if (const auto* name = std::any_cast<QString>(&notification.object()))
        return *name;
    return {};
}

// A burst stands for its shots, a highlight set for its files.
void addDeviceMembers(const PCGalleryContentPtr& content, QStringList& ids, PCGalleryContentList& contents,
                bool burstFirst)
{
    const auto& first = burstFirst ? content->burstFiles() : content->quovaFiles();
    const auto& second = burstFirst ? content->quovaFiles() : content->burstFiles();
    const auto& members = first ? first : second;
    if (members) {
        for (const auto& member : *members) {
            ids.append(member->gallaryID());
            contents.append(member);
        }
    } else if (!content->gallaryID().isEmpty()) {
        ids.append(content->gallaryID());
        contents.append(content);
    }
}

} // namespace

PCGroupViewItem::PCGroupViewItem(QObject* parent)
    : OBLViewController(parent)
{
    auto center = OBLNotificationCenter::defaultCenter();
    QPointer<PCGroupViewItem> self(this);
    // Posts may come from the add-to-album task's own thread; the row hears
    // them on the main thread, and not at all once it is gone.
    m_observers.push_back(center->addObserver(
        QStringLiteral("PC_NOTIFICATIONGALLERYSELECTED"),
        [self](const OBLNotification& n) {
            if (self)
                self->otherRowSelected(postedGroupName(n));
        },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.push_back(center->addObserver(
        QStringLiteral("PC_NOTIFICATIONADDGALLERYTOALBUM"),
        [self](const OBLNotification& n) {
            if (self)
                self->albumChanged(postedGroupName(n));
        },
        OBLNotificationCenter::Delivery::MainThread));
}

PCGroupViewItem::~PCGroupViewItem()
{
    auto center = OBLNotificationCenter::defaultCenter();
    for (auto id : m_observers)
        center->removeObserver(id);
    if (m_contentsCollectionView)
        m_contentsCollectionView->setCollectionDelegate(nullptr);
}

std::shared_ptr<PCGroupViewItem> PCGroupViewItem::copy() const
{
    auto item = OBLViewController::make<PCGroupViewItem>();
    item->m_groupViewItemDelegate = m_groupViewItemDelegate;
    return item;
}

std::unique_ptr<QWidget> PCGroupViewItem::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(800, 190);
    m_titleLabel = new QLabel(view.get());
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(11);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setGeometry(10, 4, 200, 20);
    m_countLabel = new QLabel(view.get());
    m_countLabel->setFont(titleFont);
    m_countLabel->setGeometry(210, 4, 80, 20);
    m_viewAllButn = new QPushButton(view.get());
    m_viewAllButn->setFlat(true);
    m_viewAllButn->setGeometry(view->width() - 110, 4, 100, 20);
    connect(m_viewAllButn, &QPushButton::clicked, this, [this] { viewAll(); });

    m_contentsCollectionView = new DCCollectionView(view.get());
    m_contentsCollectionView->setGeometry(0, 28, view->width(), ItemSide + 2);
    // White behind the items through the palette: a style sheet would reach
    // the plain views inside every item and paint them over its pictures.
    {
        QPalette palette = m_contentsCollectionView->palette();
        palette.setColor(QPalette::Base, Qt::white);
        m_contentsCollectionView->setPalette(palette);
    }
    m_contentsCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentsCollectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contentsCollectionView->setCollectionDelegate(this);
    m_contentsCollectionView->setDraggingSourceOperationMask(Qt::CopyAction);
    m_contentsCollectionView->viewport()->installEventFilter(this);
    view->installEventFilter(this);

    if (m_representedObject)
        refreshGroup(m_representedObject);
    layoutCollectionView();
    m_isRegistObserver = true;
    return view;
}

bool PCGroupViewItem::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* content = qobject_cast<PCContentView*>(watched))
        return dragGesture(content, event);
    // Moves of a press held on a content item climb to the strip, which
    // never saw that press and would sweep a selection band from a stale
    // point; the gesture is the row's.
    if (m_dragPressPosition && event->type() == QEvent::MouseMove && m_contentsCollectionView
        && watched == m_contentsCollectionView->viewport())
        return true;
    if (event->type() == QEvent::Resize && watched == view() && m_contentsCollectionView) {
        m_viewAllButn->move(view()->width() - 110, 4);
        layoutCollectionView();
        windowDidResize();
    }
    return OBLViewController::eventFilter(watched, event);
}

void PCGroupViewItem::setRepresentedObject(PCGroupContentPtr group)
{
    m_representedObject = std::move(group);
    if (isViewLoaded() && m_representedObject)
        refreshGroup(m_representedObject);
}

void PCGroupViewItem::refreshGroup(const PCGroupContentPtr& group)
{
    reloadContents(group);
    if (!group || !m_titleLabel)
        return;
    QFont titleFont = m_titleLabel->font();
    int width = int(HubrixConstants::widthOfString(group->groupName(), &titleFont)) + 4;
    m_titleLabel->setToolTip({});
    if (width > TitleLimit) {
        width = TitleLimit;
        m_titleLabel->setToolTip(
            QStringLiteral("%1 (%2)").arg(group->groupName()).arg(group->groupContensCount()));
    }
    m_titleLabel->resize(width, m_titleLabel->height());
    m_countLabel->move(m_titleLabel->x() + width, m_countLabel->y());
    m_titleLabel->setText(group->groupName());
    m_countLabel->setText(QStringLiteral("(%1)").arg(group->groupContensCount()));
    m_viewAllButn->setText(groupRowText("VIEW_ALL"));
    m_viewAllButn->setStyleSheet(QStringLiteral("color: black; text-align: right"));
    if (std::max<qint64>(m_contents.size(), group->groupContensCount()) > 6)
        windowDidResize();
    else
        m_viewAllButn->setHidden(true);
}

void PCGroupViewItem::reloadContents(const PCGroupContentPtr& group)
{
    PCGalleryContentList contents;
    if (group && group->groupType() == PCGroupContent::TypeGalleryEvent)
        contents = PCContentsArray::galleryGroupTime(group->groupUUID(), StripLimit, false);
    else if (group && group->groupType() == PCGroupContent::TypeGalleryAlbum)
        contents = PCContentsArray::galleryGroupAlbum(group->groupUUID(), StripLimit, false);
    if (!contents.isEmpty())
        PCContentsArray::gallerySetThumbnail(contents);
    setContents(std::move(contents));
}

void PCGroupViewItem::setContents(PCGalleryContentList contents)
{
    m_contents = std::move(contents);
    if (!m_contentsCollectionView)
        return;
    QVariantList items;
    for (qsizetype i = 0; i < m_contents.size(); ++i)
        items.append(QVariant::fromValue(i));
    m_contentsCollectionView->reloadDataWithItems(items, {}, false);
    m_contentsCollectionView->selectItemsAtIndexes({});
}

void PCGroupViewItem::layoutCollectionView()
{
    // One row of at most twelve columns: the strip is never wider than
    // twelve items, and it is one item high, so items past the visible
    // width are not shown.
    if (!m_contentsCollectionView || !isViewLoaded())
        return;
    const int width = std::min(view()->width(), StripLimit * ItemSide);
    m_contentsCollectionView->setGeometry(0, 28, width, ItemSide + 2);
}

int PCGroupViewItem::windowWidth() const
{
    if (m_windowWidthForTesting > 0)
        return m_windowWidthForTesting;
    if (isViewLoaded() && const_cast<PCGroupViewItem*>(this)->view()->window())
        return const_cast<PCGroupViewItem*>(this)->view()->window()->width();
    return 0;
}

void PCGroupViewItem::windowDidResize()
{
    if (!m_viewAllButn)
        return;
    // The strip holds at most twelve; the group's own count tells whether
    // more lie beyond it.
    const qint64 count =
        std::max<qint64>(m_contents.size(), m_representedObject ? m_representedObject->groupContensCount() : 0);
    if (count > StripLimit) {
        m_viewAllButn->setHidden(false);
        const QByteArray name = (m_representedObject ? m_representedObject->groupName() : QString()).toUtf8();
        PCLogControl::outputLog("gallery list name: %s,num: %d", name.constData(), int(count));
        return;
    }
    m_viewAllButn->setHidden(windowWidth() - 40 > ItemSide * count);
}

void PCGroupViewItem::viewAll()
{
    if (m_groupViewItemDelegate)
        m_groupViewItemDelegate->groupViewExpand(this);
}

std::set<qint64> PCGroupViewItem::selectionIndexes() const
{
    std::set<qint64> indexes;
    if (m_contentsCollectionView)
        for (int index : m_contentsCollectionView->selectionIndexes())
            indexes.insert(index);
    return indexes;
}

void PCGroupViewItem::setSelectionIndexes(const std::set<qint64>& indexes)
{
    if (!m_contentsCollectionView)
        return;
    QList<int> list;
    for (qint64 index : indexes)
        if (index >= 0 && index < m_contents.size())
            list.append(int(index));
    m_contentsCollectionView->selectItemsAtIndexes(list);
}

void PCGroupViewItem::collectionViewSelectionChanged(DCCollectionView*)
{
    syncVisibleSelection();
    selectionChanged();
}

void PCGroupViewItem::syncVisibleSelection()
{
    if (!m_contentsCollectionView)
        return;
    const auto selected = selectionIndexes();
    for (qsizetype i = 0; i < m_contents.size(); ++i)
        if (auto* item = contentItemAt(int(i)); item && item->isSelected() != selected.count(i))
            item->setSelected(selected.count(i));
}

void PCGroupViewItem::selectionChanged()
{
    const auto selected = selectionIndexes();
    auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (selected.empty()) {
        center->clearSelection();
        return;
    }
    const QString name = m_representedObject ? m_representedObject->groupName() : QString();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATIONGALLERYSELECTED"), name));
    center->updateSelectedMedia(m_contents, selected);
}

void PCGroupViewItem::otherRowSelected(const QString& groupName)
{
    const QString own = m_representedObject ? m_representedObject->groupName() : QString();
    if (groupName != own && !selectionIndexes().empty() && m_contentsCollectionView) {
        // Quietly: the centre now holds the other row's selection.
        m_contentsCollectionView->blockSignals(true);
        auto* delegate = m_contentsCollectionView->collectionDelegate();
        m_contentsCollectionView->setCollectionDelegate(nullptr);
        m_contentsCollectionView->selectItemsAtIndexes({});
        m_contentsCollectionView->setCollectionDelegate(delegate);
        m_contentsCollectionView->blockSignals(false);
        syncVisibleSelection();
    }
}

void PCGroupViewItem::albumChanged(const QString& groupName)
{
    if (!m_representedObject || groupName != m_representedObject->groupName())
        return;
    m_representedObject->refreshGroup();
    refreshGroup(m_representedObject);
}

std::shared_ptr<OBLViewController> PCGroupViewItem::collectionViewNewItemViewController(DCCollectionView*)
{
    auto item = OBLViewController::make<PCContentViewItem>();
    item->setContentViewItemDelegate(this);
    return item;
}

void PCGroupViewItem::collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index)
{
    auto* item = qobject_cast<PCContentViewItem*>(controller);
    if (!item || index < 0 || index >= m_contents.size())
        return;
    item->setContentViewItemDelegate(this);
    item->setRepresentedObject(m_contents.at(index));
    item->view();
    item->setSelected(selectionIndexes().count(index));
    // Installing again changes nothing: a reused item is watched once.
    if (PCContentView* content = item->contentView())
        content->installEventFilter(this);
}

bool PCGroupViewItem::dragGesture(QWidget* contentView, QEvent* event)
{
    if (!m_contentsCollectionView)
        return false;
    QWidget* viewport = m_contentsCollectionView->viewport();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF scrolled(m_contentsCollectionView->horizontalScrollBar()->value(),
                           m_contentsCollectionView->verticalScrollBar()->value());
    const auto inContent = [&] { return QPointF(contentView->mapTo(viewport, mouse->position().toPoint())) + scrolled; };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            m_dragPressPosition = inContent();
        else
            m_dragPressPosition.reset();
        break;
    case QEvent::MouseButtonRelease:
        m_dragPressPosition.reset();
        break;
    case QEvent::MouseMove: {
        if (!m_dragPressPosition || !(mouse->buttons() & Qt::LeftButton))
            break;
        if ((inContent() - *m_dragPressPosition).manhattanLength() < QApplication::startDragDistance())
            break;
        // The drag carries what lies under the press, as the strip's own
        // press would have started it.
        const QPointF press = *m_dragPressPosition - scrolled;
        m_dragPressPosition.reset();
        const QMouseEvent start(QEvent::MouseButtonPress, press, viewport->mapToGlobal(press), Qt::LeftButton,
                                Qt::LeftButton, mouse->modifiers());
        m_contentsCollectionView->initiateDraggingSessionWithEvent(&start);
        return true;
    }
    default:
        break;
    }
    return false;
}

QStringList PCGroupViewItem::dragFilePaths(const QList<int>& indexes) const
{
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    QStringList paths;
    const auto addFile = [&paths](const PCGalleryContentPtr& content) {
        if (!content || content->galleryPath().isEmpty())
            return;
        // Only real files travel: a destination given a name that is gone
        // would report a copy that never happened.
        const QFileInfo file(content->galleryPath());
        if (file.isFile() && !paths.contains(file.absoluteFilePath()))
            paths.append(file.absoluteFilePath());
    };
    for (int index : ordered) {
        if (index < 0 || index >= m_contents.size())
            continue;
        const PCGalleryContentPtr& content = m_contents.at(index);
        if (!content)
            continue;
        const auto& members = content->burstFiles() ? content->burstFiles() : content->quovaFiles();
        if (members) {
            for (const PCGalleryContentPtr& member : *members)
                addFile(member);
        } else {
            addFile(content);
        }
    }
    return paths;
}

bool PCGroupViewItem::collectionViewWriteItems(DCCollectionView*, const QList<int>& indexes, QMimeData* pasteboard)
{
    if (!pasteboard)
        return false;
    const QStringList paths = dragFilePaths(indexes);
    if (paths.isEmpty())
        return false;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    pasteboard->setUrls(urls);
    return true;
}

QPixmap PCGroupViewItem::collectionViewDragImage(DCCollectionView*, const QList<int>&, OBLViewController* controller)
{
    // The item under the pointer, as it shows.
    if (!controller || !controller->isViewLoaded())
        return {};
    return controller->view()->grab();
}

PCContentViewItem* PCGroupViewItem::contentItemAt(int index) const
{
    if (!m_contentsCollectionView)
        return nullptr;
    return qobject_cast<PCContentViewItem*>(m_contentsCollectionView->viewControllerForItem(index));
}

void PCGroupViewItem::contentViewClickWithShift(PCContentViewItem* item, QMouseEvent* event)
{
    const PCGalleryContentPtr content = item ? item->representedObject() : nullptr;
    QPointer<PCGroupViewItem> alive(this);
    if (m_groupViewItemDelegate)
        m_groupViewItemDelegate->itemClick(this, content, event);
    if (!alive)
        return;
    const qint64 clicked = m_contents.indexOf(content);
    if (clicked < 0)
        return;
    const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : Qt::KeyboardModifiers();
    std::set<qint64> selection = selectionIndexes();
    if (modifiers & Qt::ShiftModifier) {
        // The range runs from the anchor, whatever the selection held: a
        // single selected item does not pull item 0 in.
        const qint64 from = std::min(clicked, m_itemBeforeShiftIndex);
        const qint64 to = std::max(clicked, m_itemBeforeShiftIndex);
        for (qint64 index = from; index <= to; ++index)
            selection.insert(index);
        setSelectionIndexes(selection);
        return;
    }
    m_itemBeforeShiftIndex = clicked;
    if (modifiers & Qt::ControlModifier) {
        if (!selection.erase(clicked))
            selection.insert(clicked);
        setSelectionIndexes(selection);
    } else {
        setSelectionIndexes({clicked});
    }
}

void PCGroupViewItem::contentViewWasRightClicked(PCContentViewItem* item, QMouseEvent* event)
{
    if (!m_representedObject || !item || QApplication::applicationState() != Qt::ApplicationActive)
        return;
    const qint64 clicked = m_contents.indexOf(item->representedObject());
    if (clicked < 0)
        return;
    if (!selectionIndexes().count(clicked))
        setSelectionIndexes({clicked});
    if (!event)
        return;
    // The menu may outlive the row: its actions reach the row through
    // guarded pointers, and it deletes itself once closed.
    QMenu* shown = contextMenu().release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPosition().toPoint());
}

void PCGroupViewItem::contentViewExpand(PCContentViewItem* item, QMouseEvent*)
{
    m_hoverGalleryContent = std::make_shared<PCGalleryContent>();
    if (item && item->contentView())
        item->contentView()->setIsHover(false);
    if (m_groupViewItemDelegate && item)
        m_groupViewItemDelegate->openGroupItem(this, item->representedObject());
}

std::unique_ptr<QMenu> PCGroupViewItem::contextMenu()
{
    auto menu = std::make_unique<QMenu>();
    QPointer<PCGroupViewItem> self(this);
    if (m_representedObject && m_representedObject->groupType() == PCGroupContent::TypeGalleryAlbum) {
        QAction* move = menu->addAction(groupRowText("RightMenu_MoveToAlbum"));
        auto sub = albumMenu(m_representedObject->groupName());
        move->setMenu(sub.release());
        move->menu()->setParent(menu.get(), move->menu()->windowFlags());
    }
    QAction* showFileAction = menu->addAction(groupRowText("Mac_Menu_ShowFile"));
    const auto listItem = m_groupViewItemDelegate ? m_groupViewItemDelegate->getListItem() : std::nullopt;
    showFileAction->setEnabled(listItem && listItem->size() == 1);
    connect(showFileAction, &QAction::triggered, menu.get(), [self] {
        if (self)
            self->showFile();
    });
    QAction* removeAction = menu->addAction(groupRowText("RightMenu_Delete"));
    connect(removeAction, &QAction::triggered, menu.get(), [self] {
        if (self)
            self->removeFromDisk();
    });
    return menu;
}

std::unique_ptr<QMenu> PCGroupViewItem::albumMenu(const QString& currentAlbumName)
{
    auto menu = std::make_unique<QMenu>();
    QPointer<PCGroupViewItem> self(this);
    auto addItem = [&](const QString& title, int tag, const QString& albumID) {
        QAction* action = menu->addAction(title);
        action->setData(tag);
        action->setProperty("albumID", albumID);
        connect(action, &QAction::triggered, menu.get(), [self, tag, albumID] {
            if (self)
                self->addToAlbum(tag, albumID);
        });
    };
    addItem(groupRowText("GALLERY_NEW_ALBUM"), 1000, {});
    QList<std::pair<QString, QString>> albums;
    if (auto database = PCMediaDatabase::sharedPCMediaDatabase())
        PCMediaDatabaseLoops::loopPhotoAlbum(*database,
                                             [&](const QString& albumID, const QString& name, qint64, const QString&,
                                                 bool&) { albums.append({albumID, name}); });
    if (!albums.isEmpty())
        menu->addSeparator();
    int tag = 1001;
    for (const auto& [albumID, name] : albums)
        if (name != currentAlbumName)
            addItem(name, tag++, albumID);
    return menu;
}

void PCGroupViewItem::addToAlbum(int tag, const QString& albumID)
{
    const QVariantList records =
        m_groupViewItemDelegate ? m_groupViewItemDelegate->getListItem().value_or(QVariantList()) : QVariantList();
    auto operation = PCMediaOperation::sharedPCMediaOperation();
    auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    QString target = albumID;
    if (tag == 1000) {
        target = operation->createPhotoAlbum();
        if (target.isEmpty())
            return;
        if (center->isMediaSelected())
            operation->addGalleryToAlbum(records, target, {});
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), target));
    } else {
        if (target.isEmpty())
            return;
        if (center->isMediaSelected())
            operation->addGalleryToAlbum(records, target, {});
    }
    setSelectionIndexes({});
}

void PCGroupViewItem::showFile()
{
    PCMediaOperation::sharedPCMediaOperation()->showLocalMediaFiles(
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia());
}

QVariantMap PCGroupViewItem::selectedEventContentsArray() const
{
    QStringList ids;
    for (qint64 index : selectionIndexes()) {
        const auto& content = m_contents.at(index);
        if (content->quovaFiles())
            for (const auto& member : *content->quovaFiles())
                ids.append(member->gallaryID());
        else if (content->burstFiles())
            for (const auto& member : *content->burstFiles())
                ids.append(member->gallaryID());
        else
            ids.append(content->gallaryID());
    }
    return {{QStringLiteral("mediaUUIDSArray"), ids}};
}

bool PCGroupViewItem::graySendToPhone() const
{
    for (qint64 index : selectionIndexes())
        if (m_contents.at(index)->galleryMapStatus() == 0)
            return true;
    return false;
}

std::optional<QVariantList> PCGroupViewItem::selectMedia() const
{
    auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (!center->isMediaSelected())
        return std::nullopt;
    QVariantList media;
    for (const QVariant& record : center->selectedMedia())
        if (record.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt() <= 0)
            media.append(record);
    return media;
}

void PCGroupViewItem::collectForDevice(const std::optional<PCGalleryContentList>& list, QStringList& ids,
                                       PCGalleryContentList& contents) const
{
    if (!list)
        return;
    bool listed = false;
    for (const auto& content : *list)
        listed = listed || content == m_hoverGalleryContent || content->isEqual(*m_hoverGalleryContent);
    if (listed)
        for (const auto& content : *list)
            addDeviceMembers(content, ids, contents, true);
    else
        addDeviceMembers(m_hoverGalleryContent, ids, contents, true);
}

void PCGroupViewItem::contentViewItemAddToDevice(PCContentViewItem* item)
{
    const bool isEvent = m_representedObject && m_representedObject->groupType() == PCGroupContent::TypeGalleryEvent;
    if (isEvent && !MessageBody::isDeviceVeldraVersionGreaterthan5()
        && OBLUserDefaults::objectForKey(QStringLiteral("Event_SENDTOPHONE")).toInt() == 0)
        ShowMessageBoxRememberingCheckBox(groupRowText("Gallery_Event_Copy"), 1, groupRowText("Gallery_Event_Copy_Body"),
                                          groupRowText("Donot_show_message"), QStringLiteral("Event_SENDTOPHONE"));
    if (!item || !item->representedObject())
        return;
    m_hoverGalleryContent = item->representedObject();
    QStringList ids;
    PCGalleryContentList contents;
    collectForDevice(m_groupViewItemDelegate ? m_groupViewItemDelegate->getAddListItems() : std::nullopt, ids,
                     contents);
    QPointer<PCGroupViewItem> alive(this);
    if (m_groupViewItemDelegate)
        m_groupViewItemDelegate->galleryContentHover(this, m_hoverGalleryContent);
    if (!alive)
        return;
    PCMediaOperation::UserData userData;
    for (const auto& content : contents)
        userData.append(content);
    auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (isEvent) {
        const auto events = m_groupViewItemDelegate ? m_groupViewItemDelegate->getSelectEventListItems() : std::nullopt;
        if (events)
            operation->sendMediaToDevice(ids, 2, {}, userData, *events);
    } else {
        operation->sendMediaToDevice(ids, 2, {}, userData);
    }
}

void PCGroupViewItem::contentViewItemRemoveFromDevice(PCContentViewItem* item)
{
    if (!item || !item->representedObject())
        return;
    m_hoverGalleryContent = item->representedObject();
    QStringList ids;
    PCGalleryContentList contents;
    collectForDevice(m_groupViewItemDelegate ? m_groupViewItemDelegate->getRemoveListItems() : std::nullopt, ids,
                     contents);
    QPointer<PCGroupViewItem> alive(this);
    if (m_groupViewItemDelegate)
        m_groupViewItemDelegate->galleryContentHover(this, m_hoverGalleryContent);
    if (!alive)
        return;
    PCMediaOperation::UserData userData;
    for (const auto& content : contents)
        userData.append(content);
    auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (m_representedObject && m_representedObject->groupType() == PCGroupContent::TypeGalleryEvent) {
        if (const auto events =
                m_groupViewItemDelegate ? m_groupViewItemDelegate->getSelectEventListItems() : std::nullopt)
            operation->removeMediaFromDevice(ids, {}, userData, *events);
    } else {
        operation->removeMediaFromDevice(ids, {}, userData);
    }
}

void PCGroupViewItem::removeFromDisk()
{
    if (!m_representedObject)
        return;
    auto operation = PCMediaOperation::sharedPCMediaOperation();
    bool removed = false;
    if (m_representedObject->groupType() == PCGroupContent::TypeGalleryEvent) {
        removed = operation->removeEvent(
            PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia(),
            selectedEventContentsArray().value(QStringLiteral("mediaUUIDSArray")).toStringList(),
            m_representedObject->groupUUID());
    } else {
        const QVariantList records = m_groupViewItemDelegate
                                         ? m_groupViewItemDelegate->getListItem().value_or(QVariantList())
                                         : QVariantList();
        removed = operation->removeGallery(records);
    }
    if (!removed)
        return;
    reloadContents(m_representedObject);
    if (m_contents.size() <= 6 && m_viewAllButn)
        m_viewAllButn->setHidden(true);
    windowDidResize();
}

std::unique_ptr<QMenu> PCGroupViewItem::phoneMenu()
{
    const auto phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    QPointer<PCGroupViewItem> self(this);
    const bool canSend = graySendToPhone();
    for (const auto& phone : phones) {
        QAction* action = menu->addAction(phone->deviceName());
        const QString uuid = phone->deviceUUID();
        action->setData(uuid);
        action->setEnabled(canSend);
        if (canSend)
            connect(action, &QAction::triggered, menu.get(), [self, uuid] {
                if (self)
                    self->moveToPhone(uuid);
            });
    }
    return menu;
}

void PCGroupViewItem::sendToPhoneInState(qint32 state, const QString& deviceUUID)
{
    switch (state) {
    case 0:
        ShowMessageBox(groupRowText("DeviceRemoved"), 1, groupRowText("DEVICE_CONNECTING_WARN"));
        return;
    case 1:
        ShowMessageBox(groupRowText("CONNECTION"), 1, groupRowText("DEVICE_CONNECTING_WARN"));
        return;
    case 3:
        if (const auto media = selectMedia())
            PCMediaOperation::sharedPCMediaOperation()->sendGalleryToDevice(*media, deviceUUID);
        return;
    default:
        return;
    }
}

void PCGroupViewItem::sendToActiveDevice()
{
    const auto phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty())
        return;
    const auto& phone = phones.last();
    sendToPhoneInState(phone->deviceState(), phone->deviceUUID());
}

void PCGroupViewItem::moveToPhone(const QString& deviceUUID)
{
    const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    sendToPhoneInState(phone ? phone->deviceState() : 0, deviceUUID);
}
