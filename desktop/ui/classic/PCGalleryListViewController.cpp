#include "PCGalleryListViewController.h"

#include "HubrixNotifications.h"
#include "OBLEventMapPool.h"
#include "PCGroupArrayController.h"
#include "PCMapPool.h"

#include <QScrollBar>

PCGalleryListViewController::PCGalleryListViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), [this](const OBLNotification&) { albumCreated(); },
        OBLNotificationCenter::Delivery::MainThread);
    m_observers << center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_REMOVEALBUM), [this](const OBLNotification&) { albumRemoved(); },
        OBLNotificationCenter::Delivery::MainThread);
}

PCGalleryListViewController::~PCGalleryListViewController()
{
    m_keyString.reset();
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
}

void PCGalleryListViewController::searchMedia(const QString& text)
{
    m_keyString = text;
    if (PCGroupArrayController* groups = groupsArrayController())
        groups->setFilterPredicate(text);
}

bool PCGalleryListViewController::cancelSearch()
{
    if (!m_keyString || m_keyString->isEmpty())
        return true;
    if (PCGroupArrayController* groups = groupsArrayController())
        groups->setFilterPredicate(std::nullopt);
    m_keyString.reset();
    return true;
}

void PCGalleryListViewController::albumCreated()
{
    PCGroupArrayController* groups = groupsArrayController();
    if (!groups || groups->groupType() != PCGroupContent::TypeGalleryAlbum)
        return;
    groups->setContentGalleryAlbumType(PCGroupArrayController::StateRebuild);
    groups->refreshGroups();
    groups->reorderGroup();
}

void PCGalleryListViewController::albumRemoved()
{
    PCGroupArrayController* groups = groupsArrayController();
    if (!groups || groups->groupType() != PCGroupContent::TypeGalleryAlbum)
        return;
    groups->refreshGroups();
    groups->reorderGroup();
}

void PCGalleryListViewController::updateMedia(const QVariantList&, const QVariantList&, const QVariantList&)
{
    PCGroupArrayController* groups = groupsArrayController();
    if (!groups)
        return;
    groups->refreshGroups();
    groups->reorderGroup();
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
}

int PCGalleryListViewController::combinedMapStatus(const QList<int>& memberStates)
{
    int running = 1;
    for (const int state : memberStates)
        running = state >= 0 ? state * running : state;
    return running;
}

void PCGalleryListViewController::updateGroupItemsMapStatus()
{
    const auto mapPool = PCMapPool::sharedPCMapPool();
    const auto eventPool = OBLEventMapPool::sharedOBLEventMapPool();
    const int count = rowCount();
    for (int rowIndex = 0; rowIndex < count; ++rowIndex) {
        PCGroupViewItem* row = groupViewItemAt(rowIndex);
        if (!row)
            continue;
        // An event row reads its items' states within its own event.
        const PCGroupContentPtr& group = row->representedObject();
        const bool inEvent = group && group->groupType() == PCGroupContent::TypeGalleryEvent;
        const QString eventID = inEvent ? group->groupUUID() : QString();
        const auto read = [&](const PCGalleryContentPtr& content) {
            const int state = inEvent ? eventPool->fetchMediaMapStatus(content->gallaryID(), eventID)
                                      : mapPool->fetchGalleryMapStatus(content->gallaryID());
            content->setGalleryMapStatus(state);
            return state;
        };
        const PCGalleryContentList items = row->arrangedObjects();
        for (qsizetype index = 0; index < items.size(); ++index) {
            const PCGalleryContentPtr& content = items.at(index);
            if (!content)
                continue;
            const auto& burst = content->burstFiles();
            const auto& highlight = content->quovaFiles();
            const PCGalleryContentList* members = burst && !burst->isEmpty()           ? &*burst
                                                  : highlight && !highlight->isEmpty() ? &*highlight
                                                                                       : nullptr;
            int state = 0;
            if (members) {
                QList<int> states;
                for (const PCGalleryContentPtr& member : *members)
                    if (member)
                        states.append(read(member));
                state = combinedMapStatus(states);
            } else {
                state = read(content);
            }
            // The shown item redraws its indicator; others keep the value.
            if (PCContentViewItem* shown = row->contentItemAt(int(index)); shown && shown->representedObject() == content)
                shown->setGalleryMapStatus(state);
            else
                content->setGalleryMapStatus(state);
        }
    }
    // The groups' states are recomputed in place: a new content would make
    // the rows anew and drop their selections and the states just read.
    if (PCGroupArrayController* groups = groupsArrayController())
        groups->refreshMapStatus(groups->groupCache(groups->groupType()), groups->groupType());
}

void PCGalleryListViewController::updateMapStatus(const QVariant& info)
{
    const int scrolled = scrollPosition();
    PCGroupArrayController* groups = groupsArrayController();
    const QVariantList changed = info.toMap().value(QStringLiteral("updateArray")).toList();
    const QPointer<PCGroupViewItem> hovered = m_hoverGroupViewItem;
    if (groups && !changed.isEmpty() && hovered && hovered->representedObject()
        && groups->arrangedObjects().indexOf(hovered->representedObject()) >= 0 && m_hoverGalleryContent) {
        const PCGalleryContentPtr content = m_hoverGalleryContent;
        updateGroupItemsMapStatus();
        if (hovered) {
            const qint64 at = hovered->arrangedObjects().indexOf(content);
            if (at >= 0 && !hovered->selectionIndexes().contains(at)) {
                const int count = rowCount();
                for (int rowIndex = 0; rowIndex < count; ++rowIndex) {
                    PCGroupViewItem* row = groupViewItemAt(rowIndex);
                    if (row && row != hovered && !row->selectionIndexes().empty())
                        row->setSelectionIndexes({});
                }
                hovered->setSelectionIndexes({at});
            }
        }
    }
    scrollTo(scrolled);
}

void PCGalleryListViewController::updateWholeMapStatus()
{
    if (!groupsArrayController())
        return;
    const int scrolled = scrollPosition();
    updateGroupItemsMapStatus();
    if (m_keyString && !m_keyString->isEmpty())
        searchMedia(*m_keyString);
    scrollTo(scrolled);
}

int PCGalleryListViewController::scrollPosition() const
{
    const QAbstractScrollArea* scroll = contentScrollView();
    return scroll ? scroll->verticalScrollBar()->value() : 0;
}

void PCGalleryListViewController::scrollTo(int position)
{
    if (QAbstractScrollArea* scroll = contentScrollView())
        scroll->verticalScrollBar()->setValue(position);
}

void PCGalleryListViewController::galleryContentHover(PCGroupViewItem* row, const PCGalleryContentPtr& content)
{
    m_hoverGroupViewItem = row;
    m_hoverGalleryContent = content;
}

PCGalleryContentList PCGalleryListViewController::selectedItems(std::optional<int> state) const
{
    PCGalleryContentList items;
    const int count = rowCount();
    for (int rowIndex = 0; rowIndex < count; ++rowIndex) {
        PCGroupViewItem* row = groupViewItemAt(rowIndex);
        if (!row)
            continue;
        const PCGalleryContentList& contents = row->arrangedObjects();
        for (const qint64 index : row->selectionIndexes()) {
            if (index < 0 || index >= contents.size() || !contents.at(index))
                continue;
            if (!state || contents.at(index)->galleryMapStatus() == *state)
                items.append(contents.at(index));
        }
    }
    return items;
}

PCGalleryContentList PCGalleryListViewController::getSelectedListItems() const
{
    return selectedItems(std::nullopt);
}

std::optional<PCGalleryContentList> PCGalleryListViewController::getAddListItems()
{
    return selectedItems(0);
}

std::optional<PCGalleryContentList> PCGalleryListViewController::getRemoveListItems()
{
    return selectedItems(1);
}

std::optional<QStringList> PCGalleryListViewController::getSelectEventListItems()
{
    QStringList events;
    const int count = rowCount();
    for (int rowIndex = 0; rowIndex < count; ++rowIndex) {
        PCGroupViewItem* row = groupViewItemAt(rowIndex);
        if (row && row->representedObject() && !row->selectionIndexes().empty())
            events.append(row->representedObject()->groupUUID());
    }
    return events;
}
