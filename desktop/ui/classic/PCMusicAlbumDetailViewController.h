#pragma once
// One music album opened from the library's album tiles: the album's
// picture, name, artist, release date, genre and plays above its songs,
// sorted by five orders, searched by name, and kept current as the library,
// the player and the phone change. The song commands (play, menus, phone,
// delete, keys) live in PCMusicAlbumDetailViewControllerActions.cpp. The
// genre album page is a subclass that keeps its songs in the genre
// collection instead.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCHoverTableView.h"
#include "PCMusicDetailViewController.h"
#include "PCSheetTableViewDelegate.h"

#include <QStringList>

#include <optional>

class QAction;
class QMenu;

class PCMusicAlbumDetailViewController : public PCMusicDetailViewController, public PCSheetTableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    PCMusicAlbumDetailViewController();
    ~PCMusicAlbumDetailViewController() override;

    // --- Page life -----------------------------------------------------------------
    void activate() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    void clearSelection() override;
    // The keyboard goes to the song list.
    void setFocus() override;
    // The dirty notification's number replaces the state only from 2 on:
    // a pending reload is never downgraded.
    void setDirty(qint64 state);
    int contentType() const { return m_contentType; }

    // --- Loading and order ---------------------------------------------------------
    void loadGroup() override;
    virtual void loadGroupContents(const PCGroupContentPtr& group);
    void reloadAlbum();
    void orderGroup() override;
    void orderMusicAlbumAction(qint64 orderType);
    void orderMusicAlbum(const QAction* item);
    static QString sortDescriptor(qint64 orderType);
    // The sort menu the last activation put on the order button.
    QMenu* orderMenu() const { return m_orderMenu.get(); }
    virtual void refreshAlbumDetail();

    // --- Search --------------------------------------------------------------------
    // The song names, folded as the music pages fold them (case, accents).
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }

    // --- Library, player and phone -------------------------------------------------
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void musicTitleChanged(const QVariant& records);
    void playingMusicChanged(const PCMusicContentPtr& playing);
    virtual void refreshMapStatus();
    virtual void refreshMapStatus(const QStringList& uuids);
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;

    // --- Selection -------------------------------------------------------------------
    void updateSelection();
    QStringList selectedSongsArray() const;
    void restoreSelectedSongs(const QStringList& uuids);

    // --- Song commands (PCMusicAlbumDetailViewControllerActions.cpp) --------------------
    void playMedia() override;
    void play();
    void doubleClick(int row);
    // Offers a missing start song for removal from the library, then plays.
    void checkMusic(PCMusicContentList songs, int index);
    std::unique_ptr<QMenu> contextMenu();
    std::unique_ptr<QMenu> playlistMenu();
    std::unique_ptr<QMenu> phoneMenu();
    void addToPlaylist(const QAction* item);
    void getInfo();
    void showFile();
    void removeFromDisk();
    void listViewItemAddToDevice(const PCMusicContentPtr& song);
    void listViewItemRemoveFromDevice(const PCMusicContentPtr& song);
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;
    void moveToPhone(const QAction* item);
    void sendToActiveDevice();
    const PCMusicContentPtr& hoverMusicContent() const { return m_hoverMusicContent; }

    // PCSheetTableViewDelegate
    QMenu* contextMenu(QAbstractItemView* table, int row) override;
    bool keyDown(QAbstractItemView* table, QKeyEvent* event) override;
    void tableViewMouseDown(QAbstractItemView* table, int row, int column) override;

    PCHoverTableView* musicTableView() const { return m_musicTableView; }

protected:
    void viewDidLoad() override;

    // The page's own song collection, equal in membership to the list.
    virtual PCMusicContentList& songCollection() { return m_albumMusicContents; }
    // Whether a library song belongs on this page.
    virtual bool belongsToGroup(const PCMusicContent& song) const;
    void removeSongs(const PCMusicContentList& songs);
    // Goes back one step once the current call chain is over: the caller
    // may be walking the pages the step hides.
    void goBackLater(int steps);
    void applyFilter(const QString& text);
    void redraw();
    void reselect();
    PCMusicContentPtr songAt(int row) const;
    void endPlay();
    // Library records of the shown songs the change IDs name.
    static QStringList musicChangeIDs(const QVariantList& changes);
    static QString mapItemID(const QVariant& value);

    PCMusicContentPtr m_hoverMusicContent;
    QString m_keyString;
    int m_contentType = 0;

private:
    void transfer(bool send, const PCMusicContentPtr& song);

    QPointer<PCHoverTableView> m_musicTableView;
    std::unique_ptr<QMenu> m_orderMenu;
    QPointer<QMenu> m_shownMenu;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
