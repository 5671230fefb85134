#pragma once
// The tile display of the Music page's library: the library as songs, or as
// album, genre or artist tiles, each with its sort order, and one album,
// artist or genre opened over the tiles. Two pop-up buttons above the tiles
// choose the browse type (titled with the count listed) and the order
// (titled with the order in force).
//
// The page keeps a history of browse types for the window's Back: pushed
// when the user's navigation shows or leaves the page or switches the type,
// popped when a Back step does.
//
// Main thread only.
#include "PCGroupTileViewController.h"
#include "PCMediaViewController.h"
#include "PCMusicSongsVisualViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class PCMusicAlbumDetailViewController;
class PCMusicArtistDetailViewController;
class PCMusicGenreViewController;
class PCPopupMenuButton;
class QAction;
class QMenu;

class PCMusicLibraryViewController : public PCMediaViewController,
                                     public PCMediaViewControllerDelegate,
                                     public PCMusicSongViewDelegate,
                                     public PCGroupTileViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicLibraryViewController";

    // Browse types (the group types of the shared group model).
    enum : qint64 { albumsType = 16, genresType = 17, songsType = 18, artistsType = 19 };
    // Sort orders of the menus.
    enum : qint64 {
        sortByName = 10,
        sortByArtist = 11,
        sortByArtistAndAlbum = 13,
        sortByAlbumsCount = 14,
        sortBySongLength = 15,
        sortBySongCount = 16,
        sortByPlayCount = 17,
        sortByFileSize = 18,
        sortByTrack = 19,
        sortByRecentlyAdded = 20,
    };

    PCMusicLibraryViewController();
    ~PCMusicLibraryViewController() override;

    // Children, made on first use.
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCMusicSongsVisualViewController* songsVisualViewController() const { return m_songsVisualViewController.get(); }
    PCGroupTileViewController* songsGroupViewController() const { return m_songsGroupViewController.get(); }
    PCMusicAlbumDetailViewController* albumDetailViewController() const { return m_albumDetailViewController.get(); }
    PCMusicArtistDetailViewController* artistDetailViewController() const { return m_artistDetailViewController.get(); }
    PCMusicGenreViewController* genreGroupViewController() const { return m_genreGroupViewController.get(); }
    PCMediaViewController* activeDetailViewController() const { return m_activeDetailViewController; }

    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 type) { m_groupType = type; }
    qint64 lastSelectedGroupType() const { return m_lastSelectedGroupType; }
    void setLastSelectedGroupType(qint64 type) { m_lastSelectedGroupType = type; }
    qint64 lastSelectedOrderType() const { return m_lastSelectedOrderType; }
    void setLastSelectedOrderType(qint64 type) { m_lastSelectedOrderType = type; }
    // The browse-type history, oldest first.
    const QList<qint64>& lastSelectGroupArray() const { return m_lastSelectGroupArray; }
    void setLastSelectGroupArray(QList<qint64> history)
    {
        m_lastSelectGroupArray = std::move(history);
        m_hasHistory = true;
    }

    // Lifecycle.
    void activate() override;
    void deactivate() override;
    void updateBackState(int status) override;
    // Back to the songs when a detail is open; nothing otherwise.
    void restore();

    // Browsing.
    void musicGroupAction(qint64 type);
    void groupTypeUndo(qint64 type);
    void ShowView(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* page);
    void removeDetailViewContrller();
    void removeGroupViewController();
    // The songs view or the group list, whichever the last browse type
    // shows.
    PCMediaViewController* browseView() const;

    // Forwarding.
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void playMedia() override;
    void setFocus() override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& status) override;
    void updateWholeMapStatus() override;
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    void groupTileViewExpand(PCGroupTileViewController* sender, const PCGroupContentPtr& group) override;

    // --- Menus (PCMusicLibraryViewControllerMenus.cpp) -----------------------
    // Labels of the browse types and of each type's orders; empty for a
    // code the type does not list.
    static QString groupDescriptor(qint64 type);
    static QString songSortDescriptor(qint64 order);
    static QString albumSortDescriptor(qint64 order);
    static QString generSortDescriptor(qint64 order);
    static QString artistSortDescriptor(qint64 order);
    // The orders each browse type's menu lists, in menu order.
    static QList<qint64> ordersOfGroupType(qint64 type);

    void updateUI();
    void updateOrderMenu();
    void updateMenuHighlight();
    // Menu entries: the action's data is the code.
    void switchMusicGroup(const QAction* entry);
    void orderSong(const QAction* entry);
    void orderAlbum(const QAction* entry);
    void orderGenre(const QAction* entry);
    void orderArtist(const QAction* entry);
    // Order actions.
    void orderSongAction(qint64 order);
    void orderAlbumAction(qint64 order);
    void orderGenreAction(qint64 order);
    void orderArtistAction(qint64 order);
    void musicSongViewContentUpdated(PCMediaViewController* sender, const PCMusicContentList& contents) override;
    void groupTileViewContentUpdated(PCGroupTileViewController* sender, const PCGroupContentList& contents) override;

    QWidget* tileView() const { return m_tileView; }
    PCPopupMenuButton* groupButn() const { return m_groupButn; }
    PCPopupMenuButton* orderButn() const { return m_orderButn; }
    QMenu* groupMenu() const;
    QMenu* orderMenu() const;
    // The codes of the entries marked in a menu.
    static QList<qint64> markedEntries(QMenu* menu);

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureSongsView();
    void ensureGroupList();
    template<class Page>
    void adoptDetail(Page& page);
    void pushHistory(qint64 type) { m_lastSelectGroupArray.append(type); }
    // The order the list in front really has: the songs view's, or the
    // group list's.
    qint64 orderInEffect() const;
    void titleOrderButton(const QString& label);
    void markOrderMenu(qint64 order);
    QString orderDescriptor(qint64 order) const;

    std::shared_ptr<PCGroupTileViewController> m_songsGroupViewController;
    std::shared_ptr<PCMusicSongsVisualViewController> m_songsVisualViewController;
    std::shared_ptr<PCMusicAlbumDetailViewController> m_albumDetailViewController;
    std::shared_ptr<PCMusicArtistDetailViewController> m_artistDetailViewController;
    std::shared_ptr<PCMusicGenreViewController> m_genreGroupViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    QPointer<QWidget> m_tileView;
    PCPopupMenuButton* m_orderButn = nullptr;
    PCPopupMenuButton* m_groupButn = nullptr;
    qint64 m_groupType = 0;
    qint64 m_lastSelectedGroupType = 0;
    qint64 m_lastSelectedOrderType = 0;
    QPointer<PCMediaViewController> m_activeDetailViewController;
    QList<qint64> m_lastSelectGroupArray;
    bool m_hasHistory = false;
};
