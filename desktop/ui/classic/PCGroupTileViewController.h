#pragma once
// The older window tree's page of one group type as a grid of group tiles:
// gallery albums, events, months, playlists, music albums, genres, artists
// and the albums of one genre. The groups come from the page's array
// controller; the page decides when to reload and re-sort them, mirrors its
// selection into the selection centre as group records and turns clicks on
// the tiles into selections and calls to its own delegate.
//
// Main thread only.
#include "DCCollectionView.h"
#include "OBLNotificationCenter.h"
#include "PCGroupArrayController.h"
#include "PCMediaViewController.h"
#include "PCTileViewItem.h"

#include <QPointer>
#include <QVariantList>

class PCGroupTileViewController;
class QScrollArea;

// Both calls are optional. Not retained by the page.
class PCGroupTileViewDelegate
{
public:
    virtual ~PCGroupTileViewDelegate() = default;
    virtual void groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr&) {}
    virtual void groupTileViewContentUpdated(PCGroupTileViewController*, const PCGroupContentList&) {}
};

class PCGroupTileViewController : public PCMediaViewController,
                                  public PCTileViewItemDelegate,
                                  public DCCollectionViewDelegate
{
    Q_OBJECT
public:
    static constexpr int tileSide = PCTileViewItem::tileSide;

    PCGroupTileViewController();
    ~PCGroupTileViewController() override;

    static QString nibName() { return QStringLiteral("PCGroupTileViewController"); }

    PCGroupArrayController* tileArrayController() const { return m_tileArrayController.get(); }
    DCCollectionView* tileCollectionView() const { return m_tileCollectionView; }

    PCGroupTileViewDelegate* groupTileViewDelegate() const { return m_groupTileViewDelegate; }
    void setGroupTileViewDelegate(PCGroupTileViewDelegate* delegate) { m_groupTileViewDelegate = delegate; }
    qint64 groupCount() const { return m_groupCount; }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }

    // The group records of the selected groups in arranged order; with a
    // counter, each group's item count is added to it.
    QVariantList selectedGroupArray(qint64* count = nullptr) const;
    qint64 selectedGroupsContentsConunt() const;

    // Page life.
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    void setFocus() override;
    void setSelectNull();

    // Loading, ordering and search.
    void reloadGroupList(qint64 type);
    void orderGroupList(qint64 orderType);
    void orderGroupList();
    qint64 orderType() const;
    qint64 groupType() const;
    void refreshGroups();
    void refreshGroup(const QString& identifier);
    void refreshPlaylist(const QString& playlistUUID);
    void searchMedia(const QString& text) override;
    // Restores the full list and drops the key; the answer is not read.
    bool cancelSearch() override;

    // Library changes (PCUpdateMedia records): reloads or refreshes the
    // groups when a change concerns the page's kind of media.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;

    // On-phone states.
    void refreshMapStatus();
    void refreshMapStatus(const PCGroupContentList& groups);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    // The group whose tile indicator was used last; the next status update
    // selects it.
    void setMouseOverGroupContent(PCGroupContentPtr group) { m_mouseOverGroupContent = std::move(group); }

    // Created and removed library items.
    void playlistCreated();
    void albumCreated();
    void musicAlbumMerged();
    void musicRemovedFromPlaylist();
    void musicRemoveRecent();

    // Play counts: the groups that hold the song now playing count again;
    // in play-count order the list is sorted again once.
    void playingMusicChanged(const OBLNotification& notification);
    void updateGroupPlayCount(const QString& groupName);
    void updateGroupFinished();

    // The tile shown for an arranged group, if it is visible.
    PCTileViewItem* tileAt(int index) const;

    // PCTileViewItemDelegate
    void contentViewClickWithShift(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewExpand(PCTileViewItem* item, QMouseEvent* event) override;
    void tileViewRightClicked(PCTileViewItem* item, QMouseEvent* event) override;

    // DCCollectionViewDelegate
    QSize collectionViewItemSize(DCCollectionView*) override { return {tileSide, tileSide}; }
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The grid shows the arranged groups; the array controller's selection
    // is the one that counts, the grid's follows it.
    void arrangedObjectsChanged();
    void selectionIndexesChanged();
    void syncTileSelection();
    int rowOf(const PCTileViewItem* item) const;

    QList<OBLNotificationCenter::ObserverId> m_observers;
    PCGroupContentPtr m_mouseOverGroupContent;
    std::unique_ptr<PCGroupArrayController> m_tileArrayController;
    QPointer<DCCollectionView> m_tileCollectionView;
    PCGroupTileViewDelegate* m_groupTileViewDelegate = nullptr;
    PCGroupContentList m_shownGroups;
    qint64 m_groupCount = 0;
    QString m_keyString;
    bool m_syncingSelection = false;
};
