#include "PCGalleryAlbumGroupViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCPopupMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>

namespace {

QString albumGroupText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QString albumIDOf(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const QString* text = std::any_cast<QString>(&object))
        return *text;
    if (const QVariant* value = std::any_cast<QVariant>(&object))
        return value->toString();
    return {};
}

} // namespace

PCGalleryAlbumGroupViewController::PCGalleryAlbumGroupViewController()
{
    m_observers << OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONADDGALLERYTOALBUM),
        [this](const OBLNotification& notification) { addGalleryToAlbum(notification); },
        OBLNotificationCenter::Delivery::MainThread);
    setOrderType(OrderAlbumName);
}

PCGalleryAlbumGroupViewController::~PCGalleryAlbumGroupViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    if (tileViewController())
        tileViewController()->tileArrayController()->disconnect(this);
}

std::unique_ptr<QWidget> PCGalleryAlbumGroupViewController::loadView()
{
    std::unique_ptr<QWidget> view = PCGroupViewController::loadView();
    viewDidLoad();
    return view;
}

void PCGalleryAlbumGroupViewController::viewDidLoad()
{
    // The count of arranged albums, from now on and at once.
    PCGroupArrayController* controller = tileViewController()->tileArrayController();
    connect(controller, &QAbstractItemModel::modelReset, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::layoutChanged, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::rowsInserted, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::rowsRemoved, this, [this] { arrangedCountChanged(); });
    arrangedCountChanged();
}

void PCGalleryAlbumGroupViewController::arrangedCountChanged()
{
    const qint64 count = tileViewController()->tileArrayController()->rowCount();
    if (count == m_observedCount)
        return;
    m_observedCount = count;
    updateGroupDescriptor(count);
}

void PCGalleryAlbumGroupViewController::activate()
{
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    const bool listActive = active && active == std::static_pointer_cast<PCMediaViewController>(listViewController());
    if (activateStatus() == 0 && !listActive) {
        if (orderType() == 0)
            orderAlbumAction(OrderAlbumName);
        auto* menu = new PCPopupMenu();
        auto* choices = new QActionGroup(menu);
        choices->setExclusive(true);
        for (const qint64 order : albumOrders) {
            QAction* item = menu->addAction(sortDescriptor(order));
            item->setCheckable(true);
            item->setChecked(order == orderType());
            item->setData(order);
            choices->addAction(item);
            const QPointer<PCGalleryAlbumGroupViewController> page(this);
            connect(item, &QAction::triggered, this, [page, item] {
                if (page)
                    page->orderAlbum(item);
            });
        }
        view();
        groupOrderPopup()->setPopupMenu(menu);
        setOrderTitle(sortDescriptor(orderType()));
    }
    if (active)
        active->setActivateStatus(activateStatus());
    if (listActive) {
        active->activate();
        PCGroupViewController::activate();
    } else {
        PCGroupViewController::activate();
        if (active)
            active->activate();
    }
    setFocus();
}

void PCGalleryAlbumGroupViewController::deactivate()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->deactivate();
    PCGroupViewController::deactivate();
}

void PCGalleryAlbumGroupViewController::setFocus()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->setFocus();
}

void PCGalleryAlbumGroupViewController::updateGroupDescriptor(qint64 count)
{
    if (tileViewController() && groupDescriptorField())
        groupDescriptorField()->setText(albumGroupText("GALLERY_ALBUM_TITLE").arg(count));
    if (count == 0 && groupDelegate())
        groupDelegate()->updateAlbum();
}

void PCGalleryAlbumGroupViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                    const QVariantList& updated)
{
    if (tileViewController())
        tileViewController()->updateMedia(added, removed, updated);
    if (listViewController())
        listViewController()->updateMedia(added, removed, updated);
}

void PCGalleryAlbumGroupViewController::updateMapStatus(const QVariant& info)
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->updateMapStatus(info);
}

void PCGalleryAlbumGroupViewController::updateWholeMapStatus()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->updateWholeMapStatus();
}

void PCGalleryAlbumGroupViewController::searchMedia(const QString& text)
{
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    if (!active)
        return;
    active->searchMedia(text);
    if (listViewController() && active == std::static_pointer_cast<PCMediaViewController>(listViewController())
        && tileViewController())
        tileViewController()->searchMedia(text);
}

bool PCGalleryAlbumGroupViewController::cancelSearch()
{
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    if (active) {
        active->cancelSearch();
        if (tileViewController() && active == std::static_pointer_cast<PCMediaViewController>(tileViewController())
            && listViewController())
            listViewController()->cancelSearch();
    }
    if (tileViewController())
        updateGroupDescriptor(tileViewController()->tileArrayController()->galleryAlbumArray().size());
    return true;
}

void PCGalleryAlbumGroupViewController::cancelSearchDefault()
{
    if (tileViewController())
        tileViewController()->cancelSearch();
}

void PCGalleryAlbumGroupViewController::addGalleryToAlbum(const OBLNotification& notification)
{
    const QString albumID = albumIDOf(notification);
    if (albumID.isEmpty() || !tileViewController())
        return;
    tileViewController()->tileArrayController()->setContentGalleryAlbumType(PCGroupArrayController::StateRebuild);
    tileViewController()->refreshGroup(albumID);
    tileViewController()->orderGroupList();
}

QString PCGalleryAlbumGroupViewController::sortDescriptor(qint64 orderType)
{
    switch (orderType) {
    case OrderAlbumName:
        return albumGroupText("SortBy_AlbumName");
    case OrderLastUpdate:
        return albumGroupText("SortBy_LastUpdate");
    case OrderPhotosCount:
        return albumGroupText("SortBy_PhotosCount");
    default:
        return {};
    }
}

void PCGalleryAlbumGroupViewController::setOrderTitle(const QString& title)
{
    view();
    groupOrderPopup()->setButtonTitle(QStringLiteral("%1 %2").arg(albumGroupText("SortBy"), title), 1);
}

void PCGalleryAlbumGroupViewController::orderAlbumAction(qint64 orderType)
{
    setOrderType(orderType);
    if (tileViewController())
        tileViewController()->orderGroupList(orderType);
    if (listViewController())
        listViewController()->orderGroupList(orderType);
    setOrderTitle(sortDescriptor(orderType));
}

void PCGalleryAlbumGroupViewController::orderAlbum(QAction* item)
{
    if (!item)
        return;
    const qint64 tag = item->data().toLongLong();
    if (tag != orderType())
        orderAlbumAction(tag);
}

QMenu* PCGalleryAlbumGroupViewController::orderMenu() const
{
    return groupOrderPopup() ? groupOrderPopup()->popupMenu() : nullptr;
}
