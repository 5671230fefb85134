#pragma once
// The list form of the gallery's group pages: every album or event is one
// row of its items. On top of the generic group list it searches by group
// name, shows every item's on-phone state (a burst or highlight set is on
// the phone only when all its members are), refreshes when albums are
// created or removed, and answers the rows' send and remove actions with
// the selected items of all rows.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCGroupListViewController.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class PCGalleryListViewController : public PCGroupListViewController
{
    Q_OBJECT
public:
    PCGalleryListViewController();
    ~PCGalleryListViewController() override;

    // Groups whose name contains the text, ignoring case and accents.
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    const std::optional<QString>& keyString() const { return m_keyString; }
    void setKeyString(std::optional<QString> value) { m_keyString = std::move(value); }

    // The three lists are not read: the groups are refreshed from the stores.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    // "updateArray": the media whose state changed.
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    // Every shown item's state from the pools; a set's from its members.
    void updateGroupItemsMapStatus();

    // The row and item under the mouse, as the rows last reported them.
    PCGroupViewItem* hoverGroupViewItem() const { return m_hoverGroupViewItem; }
    void setHoverGroupViewItem(PCGroupViewItem* row) { m_hoverGroupViewItem = row; }
    const PCGalleryContentPtr& hoverGalleryContent() const { return m_hoverGalleryContent; }
    void setHoverGalleryContent(PCGalleryContentPtr content) { m_hoverGalleryContent = std::move(content); }

    // The selection of all rows, row by row in arranged order.
    PCGalleryContentList getSelectedListItems() const;
    // Each answers a new list.
    std::optional<PCGalleryContentList> getAddListItems() override;
    std::optional<PCGalleryContentList> getRemoveListItems() override;
    std::optional<QStringList> getSelectEventListItems() override;
    void galleryContentHover(PCGroupViewItem* row, const PCGalleryContentPtr& content) override;

    void albumCreated();
    void albumRemoved();

    // The combined state of a set's member states, in order: 1 only when
    // every member is on the phone; negative when a member's state is and
    // no later member's is 0.
    static int combinedMapStatus(const QList<int>& memberStates);

private:
    // The selected items of every row whose state is the given one; any
    // state when none is given.
    PCGalleryContentList selectedItems(std::optional<int> state) const;
    int scrollPosition() const;
    void scrollTo(int position);

    QList<OBLNotificationCenter::ObserverId> m_observers;
    QPointer<PCGroupViewItem> m_hoverGroupViewItem;
    PCGalleryContentPtr m_hoverGalleryContent;
    std::optional<QString> m_keyString;
};
