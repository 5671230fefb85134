#include "PCGalleryTimeGroupViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCLogControl.h"
#include "PCMediaMonitor.h"
#include "PCMesssageTransition.h"
#include "QVTimelineCVDateFormatter.h"

#include <QAction>
#include <QEvent>
#include <QLabel>

namespace {

const QString stopMarker = QStringLiteral("stopMonitor");

// The phone-import folders first, then the library's.
constexpr int monitorTasks[] = {1, 0};

QString timeGroupText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The resulting event and the replaced ones; nullopt for another object.
std::optional<std::pair<QString, QStringList>> renamedEventsOf(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    QVariantList list;
    if (const QVariantList* value = std::any_cast<QVariantList>(&object))
        list = *value;
    else if (const QVariant* variant = std::any_cast<QVariant>(&object))
        list = variant->toList();
    if (list.size() < 2)
        return std::nullopt;
    QStringList replaced;
    for (const QVariant& uuid : list.at(1).toList())
        replaced.append(uuid.toString());
    return std::pair{list.at(0).toString(), replaced};
}

QString monthOf(const QVTimelineCVDateFormatter& formatter, const PCGroupContentPtr& group)
{
    return group ? formatter.stringFromDate(QDateTime::fromSecsSinceEpoch(group->groupCreateDate())) : QString();
}

} // namespace

PCGalleryTimeGroupViewController::PCGalleryTimeGroupViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const char* name : {PC_NOTIFICATION_MERGE_EVENT, PC_NOTIFICATION_RENAME_EVENT})
        m_observers << center->addObserver(
            QString::fromLatin1(name),
            [this](const OBLNotification& notification) { renameOrMergeEvent(notification); },
            OBLNotificationCenter::Delivery::MainThread);
    setOrderType(OrderDate);
}

PCGalleryTimeGroupViewController::~PCGalleryTimeGroupViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        center->removeObserver(id);
    if (collectionViewContainer())
        collectionViewContainer()->removeEventFilter(this);
    if (tileViewController())
        tileViewController()->tileArrayController()->disconnect(this);
}

std::unique_ptr<QWidget> PCGalleryTimeGroupViewController::loadView()
{
    std::unique_ptr<QWidget> view = PCGroupViewController::loadView();
    viewDidLoad();
    return view;
}

void PCGalleryTimeGroupViewController::viewDidLoad()
{
    PCGroupArrayController* controller = tileViewController()->tileArrayController();
    connect(controller, &QAbstractItemModel::modelReset, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::layoutChanged, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::rowsInserted, this, [this] { arrangedCountChanged(); });
    connect(controller, &QAbstractItemModel::rowsRemoved, this, [this] { arrangedCountChanged(); });
    // The container hears it when the page's view is hidden or shown as a
    // whole too, as the list is hidden behind an opened event.
    collectionViewContainer()->installEventFilter(this);
    arrangedCountChanged();
}

bool PCGalleryTimeGroupViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The window system's own hides (a minimised window) hide nothing of
    // the list from the user's point of view.
    if (watched == collectionViewContainer() && !event->spontaneous()) {
        if (event->type() == QEvent::Hide)
            viewWillHidden();
        else if (event->type() == QEvent::Show)
            showView();
    }
    return PCGroupViewController::eventFilter(watched, event);
}

void PCGalleryTimeGroupViewController::arrangedCountChanged()
{
    const qint64 count = tileViewController()->tileArrayController()->rowCount();
    if (count == m_observedCount)
        return;
    m_observedCount = count;
    updateGroupDescriptor(count);
}

void PCGalleryTimeGroupViewController::activate()
{
    if (activateStatus() == 0) {
        // The event list always comes newest first; no sort is offered.
        setOrderType(OrderDate);
        view();
        tileViewController()->tileArrayController()->setGroupOrderType(OrderDate);
        groupOrderPopup()->hide();
    }
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    if (active)
        active->setActivateStatus(activateStatus());
    const bool listActive = active && active == std::static_pointer_cast<PCMediaViewController>(listViewController());
    if (listActive) {
        active->activate();
        PCGroupViewController::activate();
    } else {
        PCGroupViewController::activate();
        if (active)
            active->activate();
    }
    setFocus();
    updateWholeMapStatus();
}

void PCGalleryTimeGroupViewController::deactivate()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->deactivate();
    PCGroupViewController::deactivate();
}

void PCGalleryTimeGroupViewController::setFocus()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->setFocus();
}

void PCGalleryTimeGroupViewController::updateGroupDescriptor(qint64 count)
{
    if (tileViewController() && groupDescriptorField()) {
        const auto formatter = QVTimelineCVDateFormatter::withTemplate(QStringLiteral("yMMMM"));
        PCGroupArrayController* controller = tileViewController()->tileArrayController();
        PCGroupContentList groups = controller->arrangedObjects();
        QString descriptor;
        if (count == 1 && !groups.isEmpty()) {
            descriptor = monthOf(*formatter, groups.first());
        } else if (count >= 2) {
            if (groups.isEmpty())
                groups = controller->galleryTimeArray();
            if (!groups.isEmpty())
                descriptor = PCMesssageTransition::messageTransition(
                    timeGroupText("GALLERY_TIME_TITLE"),
                    QVariantMap{{QStringLiteral("[FROM_TIME]"), monthOf(*formatter, groups.first())},
                                {QStringLiteral("[TO_TIME]"), monthOf(*formatter, groups.last())}});
        }
        groupDescriptorField()->setText(descriptor);
    }
    if (count == 0 && groupDelegate())
        groupDelegate()->updateGalleryLibrary();
}

void PCGalleryTimeGroupViewController::updateEventMedia(const QVariantList& added, const QVariantList& removed,
                                                        const QVariantList& updated)
{
    if (tileViewController()) {
        tileViewController()->tileArrayController()->setContentGalleryTimeType(PCGroupArrayController::StateRebuild);
        if (!updated.isEmpty())
            updatePartialEvent(updated);
        if (listViewController() && listViewController()->groupsArrayController())
            listViewController()->groupsArrayController()->setContentGalleryTimeType(
                PCGroupArrayController::StateRebuild);
    }
    if (listViewController())
        listViewController()->updateMedia(added, removed, updated);
}

void PCGalleryTimeGroupViewController::updatePartialEvent(const QVariantList& eventUUIDs)
{
    if (!tileViewController())
        return;
    PCGroupArrayController* controller = tileViewController()->tileArrayController();
    controller->setContentGalleryTimeType(PCGroupArrayController::StateRebuild);
    for (const QVariant& uuid : eventUUIDs)
        tileViewController()->refreshGroup(uuid.toString());
    tileViewController()->orderGroupList();
    updateGroupDescriptor(controller->rowCount());
}

void PCGalleryTimeGroupViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                                   const QVariantList& updated)
{
    if (tileViewController())
        tileViewController()->updateMedia(added, removed, updated);
    if (listViewController())
        listViewController()->updateMedia(added, removed, updated);
}

void PCGalleryTimeGroupViewController::updateMapStatus(const QVariant& info)
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->updateMapStatus(info);
}

void PCGalleryTimeGroupViewController::updateWholeMapStatus()
{
    if (const std::shared_ptr<PCMediaViewController>& active = activeViewController())
        active->updateWholeMapStatus();
}

void PCGalleryTimeGroupViewController::searchMedia(const QString& text)
{
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    if (!active)
        return;
    active->searchMedia(text);
    if (listViewController() && active == std::static_pointer_cast<PCMediaViewController>(listViewController())
        && tileViewController())
        tileViewController()->searchMedia(text);
}

bool PCGalleryTimeGroupViewController::cancelSearch()
{
    const std::shared_ptr<PCMediaViewController>& active = activeViewController();
    if (active) {
        active->cancelSearch();
        if (tileViewController() && active == std::static_pointer_cast<PCMediaViewController>(tileViewController())
            && listViewController())
            listViewController()->cancelSearch();
    }
    if (tileViewController())
        updateGroupDescriptor(tileViewController()->tileArrayController()->galleryTimeArray().size());
    return true;
}

void PCGalleryTimeGroupViewController::cancelSearchDefault()
{
    if (tileViewController())
        tileViewController()->cancelSearch();
}

void PCGalleryTimeGroupViewController::renameOrMergeEvent(const OBLNotification& notification)
{
    const auto events = renamedEventsOf(notification);
    if (!events || !tileViewController())
        return;
    const auto& [resulting, replaced] = *events;
    PCGroupArrayController* controller = tileViewController()->tileArrayController();
    controller->removeGroup(replaced);
    if (!resulting.isEmpty()) {
        controller->setContentGalleryTimeType(PCGroupArrayController::StateRebuild);
        controller->addGroup(resulting);
    }
    tileViewController()->orderGroupList();
    updateGroupDescriptor(controller->rowCount());
    if (listViewController() && listViewController()->groupsArrayController())
        listViewController()->groupsArrayController()->setContentGalleryTimeType(PCGroupArrayController::StateRebuild);
}

QString PCGalleryTimeGroupViewController::sortDescriptor(qint64 orderType)
{
    switch (orderType) {
    case OrderDate:
        return timeGroupText("SortBy_Date");
    case OrderPhotosCount:
        return timeGroupText("SortBy_PhotosCount");
    default:
        return {};
    }
}

void PCGalleryTimeGroupViewController::setOrderTitle(const QString& title)
{
    view();
    groupOrderPopup()->setButtonTitle(QStringLiteral("%1 %2").arg(timeGroupText("SortBy"), title), 1);
}

void PCGalleryTimeGroupViewController::orderTimeGroupAction(qint64 orderType)
{
    setOrderType(orderType);
    if (tileViewController())
        tileViewController()->orderGroupList(orderType);
    if (listViewController())
        listViewController()->orderGroupList(orderType);
    setOrderTitle(sortDescriptor(orderType));
}

void PCGalleryTimeGroupViewController::orderTimeGroup(QAction* item)
{
    if (!item)
        return;
    const qint64 tag = item->data().toLongLong();
    if (tag != orderType())
        orderTimeGroupAction(tag);
}

void PCGalleryTimeGroupViewController::viewWillHidden()
{
    if (m_isEmpty)
        return;
    if (m_monitorArr.size() != 1)
        shouldStartMonitor(false);
}

void PCGalleryTimeGroupViewController::showView()
{
    if (m_monitorArr.size() == 1)
        shouldStartMonitor(true);
}

void PCGalleryTimeGroupViewController::shouldStartMonitor(bool start)
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    if (start) {
        PCLogControl::outputLog("PCGalleryTimeViewController resumeMonitor");
        for (const int index : monitorTasks)
            if (const auto task = monitor->mediaMonitorTask(index))
                task->resumeMonitor();
        m_monitorArr.removeAll(stopMarker);
        return;
    }
    // The marker goes with the pause, so that whoever pauses leaves the
    // count the resume looks for.
    m_monitorArr.append(stopMarker);
    PCLogControl::outputLog("PCGalleryTimeViewController stopMonitor");
    for (const int index : monitorTasks)
        if (const auto task = monitor->mediaMonitorTask(index))
            task->stopMonitor();
}
