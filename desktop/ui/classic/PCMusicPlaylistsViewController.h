#pragma once
// The Music page's playlists mode: the tiles of the library's playlists and
// one playlist's songs, a count line and a sort button above the tiles, and
// a placeholder while the library has no playlist. Opening a tile and going
// back are Back steps; the page also keeps a stack of its inner pages,
// which the window's Back drops one at a time through removeLastBackView.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"
#include "PCMusicPlaylistTileViewController.h"
#include "PCPlaylistDetailViewController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class PCMediaEmptyViewController;
class PCPopupMenuButton;
class QAction;
class QLabel;
class QMenu;

class PCMusicPlaylistsViewController : public PCMediaViewController,
                                       public PCMediaViewControllerDelegate,
                                       public PCGroupTileViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicPlaylistsViewController";

    // Sort orders of the button's menu, in menu order.
    enum : qint64 { sortByName = 10, sortBySongLength = 12, sortBySongCount = 16, sortByPlayCount = 17 };
    // Freshness of the tiles.
    enum : int { contentNeverLoaded = 0, contentReload = 1, contentClean = 2, contentMapStatus = 3 };

    PCMusicPlaylistsViewController();
    ~PCMusicPlaylistsViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    // The tiles of the playlists and the detail of one; none until made.
    PCMusicPlaylistTileViewController* groupTileViewController() const { return m_groupTileViewController.get(); }
    PCPlaylistDetailViewController* playlistDetailViewController() const
    {
        return m_playlistDetailViewController.get();
    }
    PCMediaEmptyViewController* noPlaylistViewController() const { return m_noPlaylistViewController.get(); }
    // The inner pages to show again on Back, oldest first; a page that has
    // gone reads as null.
    QList<PCMediaViewController*> arrInnerController() const;

    qint64 lastSelectedOrderType() const { return m_lastSelectedOrderType; }
    void setLastSelectedOrderType(qint64 order) { m_lastSelectedOrderType = order; }
    int contentType() const { return m_contentType; }
    const QString& updatePlaylistID() const { return m_updatePlaylistID; }
    void setUpdatePlaylistID(QString playlistID) { m_updatePlaylistID = std::move(playlistID); }
    bool isShowStatus() const { return m_isShowStatus; }
    bool isRegistedObserver() const { return m_isRegistedObserver; }

    PCPopupMenuButton* orderButn() const { return m_orderButn; }
    QWidget* tileView() const { return m_tileView; }
    QLabel* descField() const { return m_descField; }
    QMenu* orderMenu() const;

    // The localised title of an order; empty for one the menu does not list.
    static QString sortDescriptor(qint64 order);

    // Page life.
    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    // Back to the tiles.
    virtual void restore();
    Q_INVOKABLE virtual void removeLastBackView();
    void ViewWillHidden();
    void updateActiveViewController(PCMediaViewController* page);
    bool acceptDrop() override { return false; }

    // The sort button.
    void updateSubToolBar();
    void orderGroup(const QAction* item);
    void orderGroupAction(qint64 order);

    // The count line and the placeholder.
    void updateGroupDescriptor(qint64 count);
    void updatePlaylist();

    // Inner navigation.
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* page);
    void groupTileViewExpand(PCGroupTileViewController* sender, const PCGroupContentPtr& group) override;
    void mediaViewControllerActivate(PCMediaViewController* page) override;

    // Library and phone changes.
    void setDirty(const OBLNotification& notification);
    void setPlaylistMapDirty();
    void musicPlayistUpdated();
    void importPlaylistFinished();
    void mediaRemovedFromPlayist(const QString& playlistID);
    void mediaPlaylistMerged();
    void refreshSinglePlaylist(const QString& playlistID);
    // Songs were added to this playlist: its tile and detail show them.
    virtual void addMediaToPlaylist(const QString& playlistID);
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& status) override;
    void updateWholeMapStatus() override;

    // Forwarding to the inner page in front.
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void playMedia() override;
    void setFocus() override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureTiles();
    void observeTileCount();
    void removeTileCountObservation();
    void titleOrderButton(qint64 order);
    bool detailInFront() const;
    // The detail of a playlist the library no longer has goes back to the
    // tiles.
    void leaveVanishedPlaylist();
    void pushInner(PCMediaViewController* page);

    std::shared_ptr<PCMediaEmptyViewController> m_noPlaylistViewController;
    std::shared_ptr<PCMusicPlaylistTileViewController> m_groupTileViewController;
    std::shared_ptr<PCPlaylistDetailViewController> m_playlistDetailViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    PCPopupMenuButton* m_orderButn = nullptr;
    QPointer<QWidget> m_tileView;
    QLabel* m_descField = nullptr;
    // Made at the first activation; until then there is no stack.
    std::unique_ptr<QList<QPointer<PCMediaViewController>>> m_arrInnerController;
    QList<QMetaObject::Connection> m_tileCountConnections;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    QString m_updatePlaylistID;
    qint64 m_lastSelectedOrderType = 0;
    int m_lastActivateStatus = 0;
    int m_contentType = contentNeverLoaded;
    bool m_isRegistedObserver = false;
    bool m_isShowStatus = false;
};
