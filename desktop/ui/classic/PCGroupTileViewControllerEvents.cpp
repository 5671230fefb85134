// The tile page's event operations: merging events into another or a new
// one, renaming and deleting events, and the warning for events mirrored on
// a phone. The event manager refuses changes while events are being built;
// the page then shows the busy box and tells no one of a change.
#include "PCGroupTileViewController.h"

#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCEventListWindowController.h"
#include "PCNewAlbumWindowController.h"
#include "QVMessageBox.h"

#include <algorithm>

namespace {

constexpr int eventAnswerOK = 1;
constexpr int eventAnswerKeep = 16;

QString tileEventText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

void postEventMerge(const std::shared_ptr<OBLEvent>& result, const QStringList& merged, qint64 filesCount)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    QVariantList mergedIDs;
    for (const QString& id : merged)
        mergedIDs.append(id);
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MERGE_EVENT"),
                                       QVariantList{result->uuid(), QVariant(mergedIDs)}));
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"),
                                       QVariantMap{{QStringLiteral("EventOpType"), 0},
                                                   {QStringLiteral("EventName"), result->displayName()},
                                                   {QStringLiteral("filesCount"), filesCount}}));
}

bool skipsEventLinkWarning()
{
    const QVariant saved = OBLUserDefaults::objectForKey(QStringLiteral("Event_SaveMessage"));
    return saved.isValid() && saved.toInt() != 0;
}

} // namespace

// The event list window's delegate: the page, while it lives.
class PCGroupTileViewController::EventListOpener : public QObject, public PCEventListWindowControllerDelegate
{
public:
    explicit EventListOpener(PCGroupTileViewController* page) : m_page(page) {}
    bool answersEventMergeOrSplit() const override { return true; }
    void eventMergeOrSplit(PCEventListWindowController* list, const PCGroupContentPtr& groupContent) override
    {
        if (m_page)
            m_page->eventMergeOrSplit(list, groupContent);
    }
    bool answersEventNew() const override { return true; }
    void eventNew(PCEventListWindowController* list) override
    {
        if (m_page)
            m_page->eventNew(list);
    }

private:
    QPointer<PCGroupTileViewController> m_page;
};

QVariantMap PCGroupTileViewController::selectedEventGroupArray() const
{
    const auto manager = OBLEventManager::sharedOBLEventManager();
    QVariantList eventIDs;
    QVariantList mediaIDs;
    QVariantList mediaItems;
    QVariantList groupContents;
    QVariantList galleryGroups;
    qint64 mediaCount = 0;
    for (const PCGroupContentPtr& group : m_tileArrayController->selectedObjects()) {
        if (!group)
            continue;
        mediaCount += group->groupContensCount();
        groupContents.append(QVariant::fromValue(group));
        galleryGroups.append(QVariantMap{{QStringLiteral("PC_Group_Name"), group->groupName()},
                                         {QStringLiteral("PC_Group_Type"), group->groupType()},
                                         {QStringLiteral("PC_Group_ID"), group->groupUUID()}});
        const std::shared_ptr<OBLEvent> event = manager->queryEventByUUID(group->groupUUID());
        if (!event)
            continue;
        eventIDs.append(event->uuid());
        event->enumerateItemsWithOrder(2, [&](const std::shared_ptr<PCMediaFile>& item, bool&) {
            if (!item)
                return;
            mediaIDs.append(item->mediaID().value_or(QString()));
            mediaItems.append(QVariant::fromValue(item));
        });
    }
    return {
        {QStringLiteral("eventUUIDSArray"), eventIDs},
        {QStringLiteral("mediaUUIDSArray"), mediaIDs},
        {QStringLiteral("mediaGroupsArray"), mediaItems},
        {QStringLiteral("mediaCount"), mediaCount},
        {QStringLiteral("groupContentArray"), groupContents},
        {QStringLiteral("galleryGroupArray"), galleryGroups},
    };
}

PCGroupContentList PCGroupTileViewController::eventMenuArr() const
{
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    PCGroupContentList candidates;
    for (const PCGroupContentPtr& group : m_tileArrayController->galleryTimeArray()) {
        if (!group || group->groupContensCount() < 1 || selected.contains(group))
            continue;
        PCGroupContentPtr copy = PCGroupContent::initByOtherPCGroupContent(group);
        copy->setGroupMapStatus(PCGroupContent::MapNoPhone);
        candidates.append(copy);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const PCGroupContentPtr& a, const PCGroupContentPtr& b) {
        return a->groupCreateDate() > b->groupCreateDate();
    });
    return candidates;
}

void PCGroupTileViewController::openEventlist()
{
    for (int row = 0; row < m_shownGroups.size(); ++row)
        if (m_tileArrayController->selectionModel()->isRowSelected(row))
            if (PCTileViewItem* tile = tileAt(row))
                tile->setIsHover(false);
    m_mouseOverGroupContent.reset();

    auto candidates = std::make_shared<PCGroupArrayController>();
    candidates->setGroupType(PCGroupContent::TypeGalleryEvent);
    candidates->setContent(eventMenuArr());
    m_eventListWindowController.reset();
    auto window = std::make_shared<PCEventListWindowController>(QStringLiteral("PCEventListWindowController"));
    m_eventListWindowController = window;
    if (!m_eventListOpener)
        m_eventListOpener = std::make_shared<EventListOpener>(this);
    window->setEventlistDelegate(m_eventListOpener.get());
    window->setArrayController(candidates);
    window->runModal();
    if (m_eventListWindowController == window)
        m_eventListWindowController.reset();
}

void PCGroupTileViewController::eventMergeOrSplit(PCEventListWindowController*, const PCGroupContentPtr& groupContent)
{
    if (!groupContent || groupContent->groupUUID().isEmpty())
        return;
    mergeMediaToEvent(groupContent->groupUUID(), false);
}

void PCGroupTileViewController::eventNew(PCEventListWindowController*)
{
    mergeMediaToEvent({}, true);
}

void PCGroupTileViewController::showEventsBusy()
{
    ShowMessageBox(tileEventText("Event_updated"), 1, tileEventText("Wait_general"));
}

bool PCGroupTileViewController::confirmLinkedEventChange(const QStringList& eventIDs)
{
    if (skipsEventLinkWarning() || !isEventLink(eventIDs))
        return true;
    return ShowMessageBoxRememberingCheckBox(tileEventText("Save_to_event"), 3, tileEventText("Apply_change_event"),
                                             tileEventText("Donot_show_message"), QStringLiteral("Event_SaveMessage"))
           == eventAnswerOK;
}

void PCGroupTileViewController::mergeMediaToEvent(const QString& targetEventID, bool isNewEvent)
{
    const QVariantMap selection = selectedEventGroupArray();
    const QStringList eventIDs = selection.value(QStringLiteral("eventUUIDSArray")).toStringList();
    if (eventIDs.isEmpty())
        return;
    if (!targetEventID.isEmpty() && !isNewEvent && !confirmLinkedEventChange({targetEventID}))
        return;
    const auto manager = OBLEventManager::sharedOBLEventManager();

    if (isNewEvent) {
        setNewEventName();
        const QString name = createPhotoEvent(m_newEventName, PCNewAlbumWindowController::TypeNewEvent);
        if (name.isEmpty())
            return;
        // Held for the whole merge, so that the maker cannot start between
        // two of its steps.
        const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
        if (!pass) {
            showEventsBusy();
            return;
        }
        std::shared_ptr<OBLEvent> result;
        for (const QString& id : eventIDs) {
            const std::shared_ptr<OBLEvent> event = manager->queryEventByUUID(id);
            if (!event)
                continue;
            result = result ? event->mergeToEvent(result) : event->mergeToNewEvent(name);
            if (!result) {
                PCLogControl::outputLog("event merge refused:%s", qPrintable(id));
                showEventsBusy();
                return;
            }
        }
        if (!result)
            return;
        postEventMerge(result, eventIDs, calculateEventCount({result->uuid()}));
        return;
    }

    if (targetEventID.isEmpty())
        return;
    std::shared_ptr<OBLEvent> result = manager->queryEventByUUID(targetEventID);
    if (!result)
        return;
    const qint64 before = calculateEventCount({targetEventID});
    if (showEventUpdateMessage(targetEventID, selection.value(QStringLiteral("mediaUUIDSArray")).toStringList()))
        ShowMessageBox(tileEventText("Event_updated"), 1, tileEventText("Item_in_event"));
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass) {
        showEventsBusy();
        return;
    }
    for (const QString& id : eventIDs) {
        const std::shared_ptr<OBLEvent> event = manager->queryEventByUUID(id);
        if (!event)
            continue;
        result = event->mergeToEvent(result);
        if (!result) {
            PCLogControl::outputLog("event merge refused:%s", qPrintable(id));
            showEventsBusy();
            return;
        }
    }
    QStringList merged = eventIDs;
    merged.append(targetEventID);
    postEventMerge(result, merged, calculateEventCount({result->uuid()}) - before);
}

void PCGroupTileViewController::eventRename()
{
    const PCGroupContentList selected = m_tileArrayController->selectedObjects();
    if (selected.isEmpty() || !selected.first())
        return;
    const PCGroupContentPtr group = selected.first();
    if (!confirmLinkedEventChange({group->groupUUID()}))
        return;
    const std::shared_ptr<OBLEvent> event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(group->groupUUID());
    if (!event)
        return;
    const QString name = createPhotoEvent(group->groupName(), PCNewAlbumWindowController::TypeRenameEvent);
    if (name.isEmpty() || name == group->groupName())
        return;
    const QString oldID = event->uuid();
    const std::shared_ptr<OBLEvent> renamed = event->rename(name);
    if (!renamed) {
        PCLogControl::outputLog("event rename refused:%s", qPrintable(oldID));
        showEventsBusy();
        return;
    }
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        QStringLiteral("PC_NOTIFICATION_RENAME_EVENT"), QVariantList{renamed->uuid(), QVariantList{oldID}}));
}

bool PCGroupTileViewController::removeEventGroup(const QVariantMap& selection)
{
    const QStringList eventIDs = selection.value(QStringLiteral("eventUUIDSArray")).toStringList();
    const QVariantList groups = selection.value(QStringLiteral("galleryGroupArray")).toList();
    const bool one = groups.size() < 2;
    const int answer = ShowMessageBox_2(tileEventText(one ? "Delete_Event_Title" : "Delete_Events_Title"), 0x13, 1,
                                        tileEventText(one ? "Delete_Event_Body" : "Delete_Events_Body"));
    if (answer != eventAnswerOK && answer != eventAnswerKeep)
        return false;
    // Nothing is removed while events are being built, not even the files,
    // so that events and library stay whole.
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass) {
        showEventsBusy();
        return false;
    }
    PCMediaOperation::sharedPCMediaOperation()->removingGalleryGroup(libraryGroupRecords(groups),
                                                                     answer == eventAnswerKeep);
    // Events that stay are no deletion: the grid keeps them.
    if (!OBLEventManager::sharedOBLEventManager()->removeEvents(eventIDs)) {
        PCLogControl::outputLog("events not removed:%s", qPrintable(eventIDs.join(u',')));
        return false;
    }
    return true;
}

QString PCGroupTileViewController::createPhotoEvent(const QString& name, qint64 type)
{
    PCNewAlbumWindowController window(QStringLiteral("PCNewAlbumWindowController"), type, name);
    const QString entered = window.runModal().trimmed();
    if (entered.isEmpty())
        return {};
    if (type == PCNewAlbumWindowController::TypeNewEvent && m_eventListWindowController)
        m_eventListWindowController->cancel();
    return entered;
}

bool PCGroupTileViewController::isEventLink(const QStringList& eventIDs) const
{
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    for (const QString& eventID : eventIDs) {
        if (store->isLocalEventOnAnyDevice(eventID)) {
            PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCGroupTileViewController",
                                    qPrintable(eventIDs.join(u',')), "TRUE");
            return true;
        }
    }
    PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCGroupTileViewController", qPrintable(eventIDs.join(u',')),
                            "FALSE");
    return false;
}

qint64 PCGroupTileViewController::calculateEventCount(const QStringList& eventIDs) const
{
    const auto manager = OBLEventManager::sharedOBLEventManager();
    qint64 count = 0;
    for (const QString& id : eventIDs)
        if (const std::shared_ptr<OBLEvent> event = manager->queryEventByUUID(id))
            count += event->itemCount();
    return count;
}

bool PCGroupTileViewController::showEventUpdateMessage(const QString& eventID, const QStringList& mediaUUIDs) const
{
    const std::shared_ptr<OBLEvent> event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventID);
    if (!event)
        return false;
    bool holds = false;
    event->enumerateItemsWithOrder(2, [&](const std::shared_ptr<PCMediaFile>& item, bool& stop) {
        if (item && mediaUUIDs.contains(item->mediaID().value_or(QString()))) {
            holds = true;
            stop = true;
        }
    });
    return holds;
}

void PCGroupTileViewController::setNewEventName()
{
    QStringList names;
    OBLEventManager::sharedOBLEventManager()->enumerateEventWithOrder(
        0, [&](const std::shared_ptr<OBLEvent>& event, bool&) {
            if (event)
                names.append(event->displayName());
        });
    m_newEventName = uniqueEventName(names);
}

QString PCGroupTileViewController::uniqueEventName(const QStringList& names)
{
    const QString pattern = tileEventText("New_event_index");
    QString candidate;
    for (qsizetype n = 1; n <= names.size() + 1; ++n) {
        candidate = QString(pattern).replace(QLatin1String("%1"), QString::number(n));
        if (!names.contains(candidate))
            break;
    }
    return candidate;
}
