// The contents page of an event moves its selected items into another event
// or a new one. The event store splits and merges; the page picks the
// target, asks where needed, then updates its grid and tells the window
// tree. The store refuses while events are being built: the page then shows
// the busy box and keeps its grid as it is.
#include "PCContentsViewController.h"

#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCEventListWindowController.h"
#include "PCStdButton.h"
#include "PCGroupArrayController.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCNavigationCenter.h"
#include "PCNewAlbumWindowController.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int eventAnswerOK = 1;

QString eventText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

bool skipsEventLinkWarning()
{
    const QVariant saved = OBLUserDefaults::objectForKey(QStringLiteral("Event_SaveMessage"));
    return saved.isValid() && saved.toInt() != 0;
}

} // namespace

// The event list window's delegate: the page, while it lives.
class PCContentsViewController::EventListOpener : public QObject, public PCEventListWindowControllerDelegate
{
public:
    explicit EventListOpener(PCContentsViewController* page) : m_page(page) {}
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
    QPointer<PCContentsViewController> m_page;
};

void PCContentsViewController::openEventlist()
{
    const PCGroupContentList groups = eventMenuArr();
    if (groups.isEmpty()) {
        splitToEvent({}, true);
        return;
    }
    auto candidates = std::make_shared<PCGroupArrayController>();
    candidates->setGroupType(PCGroupContent::TypeGalleryEvent);
    candidates->setContent(groups);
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

void PCContentsViewController::eventMergeOrSplit(PCEventListWindowController*, const PCGroupContentPtr& groupContent)
{
    if (groupContent && !groupContent->groupUUID().isEmpty())
        splitToEvent(groupContent->groupUUID(), false);
}

void PCContentsViewController::eventNew(PCEventListWindowController*)
{
    splitToEvent({}, true);
}

PCGroupContentList PCContentsViewController::eventMenuArr()
{
    QStringList names;
    PCGroupContentList groups;
    const QString shownID = m_groupContent ? m_groupContent->groupUUID() : QString();
    if (!m_contentsArrayController->selectionIndexes().empty()) {
        OBLEventManager::sharedOBLEventManager()->enumerateEventWithOrder(
            0, [&](const std::shared_ptr<OBLEvent>& event, bool&) {
                // The live timeline's day, month and year groupings share the
                // store; the older window lists the events themselves.
                if (!event || (event->type() & (OBLEvent::Day | OBLEvent::Month | OBLEvent::Year)) != 0)
                    return;
                names.append(event->displayName());
                if (event->uuid() == shownID)
                    return;
                auto group = std::make_shared<PCGroupContent>();
                group->setGroupType(PCGroupContent::TypeGalleryEvent);
                group->setGroupUUID(event->uuid());
                group->refreshEventGroup(event);
                group->setGroupMapStatus(PCGroupContent::MapNoPhone);
                groups.append(group);
            });
    }
    m_newEventName = uniqueEventName(names);
    return groups;
}

QString PCContentsViewController::uniqueEventName(const QStringList& names)
{
    const QString pattern = eventText("New_event_index");
    QString candidate;
    for (qsizetype n = 1; n <= names.size() + 1; ++n) {
        candidate = QString(pattern).replace(QLatin1String("%1"), QString::number(n));
        if (!names.contains(candidate))
            break;
    }
    return candidate;
}

bool PCContentsViewController::isEventLink(const QStringList& eventIDs) const
{
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    for (const QString& eventID : eventIDs) {
        if (store->isLocalEventOnAnyDevice(eventID)) {
            PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCContentViewController",
                                    qPrintable(eventIDs.join(u',')), "TRUE");
            return true;
        }
    }
    PCLogControl::outputLog("eventIDS:%s isLink:%s in:PCContentViewController", qPrintable(eventIDs.join(u',')),
                            "FALSE");
    return false;
}

QString PCContentsViewController::createPhotoEvent(const QString& name, qint64 type)
{
    PCNewAlbumWindowController window(QStringLiteral("PCNewAlbumWindowController"), type, name);
    const QString entered = window.runModal().trimmed();
    if (entered.isEmpty())
        return {};
    if (m_eventListWindowController)
        m_eventListWindowController->cancel();
    return entered;
}

QVariantMap PCContentsViewController::showEventUpdateMessage(const QString& eventID,
                                                             const QStringList& mediaUUIDs) const
{
    QVariantList found;
    if (const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventID))
        event->enumerateItemsWithOrder(2, [&](const std::shared_ptr<PCMediaFile>& item, bool&) {
            const QString id = item ? item->mediaID().value_or(QString()) : QString();
            if (!id.isEmpty() && mediaUUIDs.contains(id))
                found.append(id);
        });
    const bool isShow = !found.isEmpty();
    if (isShow
        && ShowMessageBox(eventText("Event_updated"), 1, eventText("Item_in_event")) != eventAnswerOK)
        found.clear();
    return {{QStringLiteral("isShow"), isShow}, {QStringLiteral("mediaUUIDSArray"), found}};
}

QList<std::shared_ptr<PCMediaFile>> PCContentsViewController::queMediaFiles(const QString& mediaID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), mediaID));
    return found.isEmpty() ? QList<std::shared_ptr<PCMediaFile>>() : QList<std::shared_ptr<PCMediaFile>>{found.first()};
}

QVariantMap PCContentsViewController::selectedEventContentsArray() const
{
    QVariantList mediaIDs;
    QVariantList records;
    qint64 count = 0;
    const PCGalleryContentList arranged = m_contentsArrayController->arrangedObjects();
    auto add = [&](const PCGalleryContent& item) {
        mediaIDs.append(item.gallaryID());
        for (const auto& record : queMediaFiles(item.gallaryID()))
            records.append(QVariant::fromValue(record));
    };
    for (const qint64 row : m_contentsArrayController->selectionIndexes()) {
        const PCGalleryContentPtr& item = arranged.at(row);
        if (!item)
            continue;
        ++count;
        const auto& members = item->quovaFiles() ? item->quovaFiles() : item->burstFiles();
        if (members) {
            for (const PCGalleryContentPtr& member : *members)
                if (member)
                    add(*member);
        } else {
            add(*item);
        }
    }
    return {{QStringLiteral("mediaUUIDSArray"), mediaIDs},
            {QStringLiteral("mediaGroupsArray"), records},
            {QStringLiteral("mediaCount"), count}};
}

void PCContentsViewController::showEventsBusy()
{
    ShowMessageBox(eventText("Event_updated"), 1, eventText("Wait_general"));
}

void PCContentsViewController::splitToEvent(const QString& targetEventID, bool isNewEvent)
{
    if (!m_groupContent)
        return;
    const QString shownID = m_groupContent->groupUUID();
    QStringList linked{shownID};
    if (!targetEventID.isEmpty())
        linked.append(targetEventID);
    if (!skipsEventLinkWarning() && isEventLink(linked)
        && ShowMessageBoxRememberingCheckBox(eventText("Save_to_event"), 3, eventText("Apply_change_event"),
                                             eventText("Donot_show_message"), QStringLiteral("Event_SaveMessage"))
               != eventAnswerOK)
        return;

    const auto manager = OBLEventManager::sharedOBLEventManager();
    QString targetName;
    QStringList mediaIDs;
    qint64 count = 0;
    std::shared_ptr<OBLEvent> target;
    if (isNewEvent) {
        targetName = createPhotoEvent(m_newEventName, PCNewAlbumWindowController::TypeNewEvent);
        if (targetName.isEmpty())
            return;
        const QVariantMap selection = selectedEventContentsArray();
        mediaIDs = selection.value(QStringLiteral("mediaUUIDSArray")).toStringList();
        count = selection.value(QStringLiteral("mediaCount")).toLongLong();
        if (mediaIDs.isEmpty() || selection.value(QStringLiteral("mediaGroupsArray")).toList().isEmpty())
            return;
    } else {
        if (targetEventID.isEmpty())
            return;
        target = manager->queryEventByUUID(targetEventID);
        if (!target)
            return;
        targetName = target->displayName();
        const QVariantMap selection = selectedEventContentsArray();
        mediaIDs = selection.value(QStringLiteral("mediaUUIDSArray")).toStringList();
        count = selection.value(QStringLiteral("mediaCount")).toLongLong();
        if (mediaIDs.isEmpty())
            return;
        const QVariantMap duplicates = showEventUpdateMessage(targetEventID, mediaIDs);
        const QStringList already = duplicates.value(QStringLiteral("mediaUUIDSArray")).toStringList();
        for (const QString& id : already)
            mediaIDs.removeAll(id);
        count -= already.size();
        if (mediaIDs.isEmpty())
            return;
    }

    const std::shared_ptr<OBLEvent> shown = manager->queryEventByUUID(shownID);
    if (!shown)
        return;
    // Held for the whole move, so that the maker cannot start between its
    // steps; refused while events are being built.
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass) {
        showEventsBusy();
        return;
    }
    const std::shared_ptr<OBLEvent> result =
        isNewEvent ? shown->splitFilesToNewEvent(mediaIDs, targetName) : shown->splitFilesToEvent(mediaIDs, target);
    // No answer is the whole event merged into the target, unless the
    // shown event is still stored: then the store refused the move, and the
    // grid keeps what the store still holds.
    if (!result && manager->queryEventByUUID(shownID)) {
        PCLogControl::outputLog("event split refused:%s", qPrintable(shownID));
        showEventsBusy();
        return;
    }
    m_movedMediaIDs = mediaIDs;
    refreshUIWhenFinishSplit(result);
    m_movedMediaIDs.reset();
    const QVariantMap notice{{QStringLiteral("EventOpType"), 1},
                             {QStringLiteral("EventName"), targetName},
                             {QStringLiteral("filesCount"), count}};
    OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(10),
                                              [notice] { postEventSplitNotice(notice); });
}

void PCContentsViewController::refreshUIWhenFinishSplit(const std::shared_ptr<OBLEvent>& event)
{
    m_groupContent->setGroupUUID(event ? event->uuid() : QString());
    m_groupContent->setGroupName(event ? event->displayName() : QString());
    adjustFrame();
    refreshEventContentsView();
}

void PCContentsViewController::refreshEventContentsView()
{
    PCGalleryContentList leaving = m_contentsArrayController->selectedObjects();
    if (m_movedMediaIDs)
        leaving.removeIf([&](const PCGalleryContentPtr& item) {
            const auto& members = item->quovaFiles() ? item->quovaFiles() : item->burstFiles();
            if (!members)
                return !m_movedMediaIDs->contains(item->gallaryID());
            return std::none_of(members->cbegin(), members->cend(), [&](const PCGalleryContentPtr& member) {
                return member && m_movedMediaIDs->contains(member->gallaryID());
            });
        });
    m_contentsArrayController->removeObjects(leaving);
    if (isEventPage())
        adjustFrame();
    if (isActive() && isEventPage() && m_contentsArrayController->content().isEmpty()) {
        if (m_contentsDelegate)
            m_contentsDelegate->UpdateState(1);
        PCNavigationCenter::sharedPCNavigationCenter()->undo();
    }
    if (!m_keyString.isEmpty())
        searchMedia(m_keyString);
    m_contentsArrayController->clearSelection();
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 1));
}

void PCContentsViewController::postEventSplitNotice(const QVariantMap& notice)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MESSAGE_INOPERATIONEVENT"), notice));
}
