#pragma once
// One album of an artist as a block: the album's picture and name beside
// its songs, ordered by the sort the artist's page chose (the group's
// keyword). The item reads the album's songs itself, plays them on double
// click and offers the play, playlist and phone menus; a right click shows
// nothing. A host that lists albums with it sets the album group and calls
// groupKeywordChanged after changing the group's keyword.
//
// Main thread only.
#include "OBLViewController.h"
#include "PCGroupContent.h"
#include "PCHoverTableView.h"
#include "PCMusicContent.h"
#include "PCSheetTableViewDelegate.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>

class PCEditViewController;
class PCMusicSongsArrayController;
class QAction;
class QMenu;

class PCMusicArtistListItem : public OBLViewController, public PCSheetTableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    PCMusicArtistListItem();
    ~PCMusicArtistListItem() override;

    const PCGroupContentPtr& representedObject() const { return m_representedObject; }
    void setRepresentedObject(PCGroupContentPtr group);

    void loadContents();
    // Sorts again by the group's keyword and gives every song its keyword.
    void groupKeywordChanged();

    void play();
    void addToPlaylist(const QAction* item);
    void moveToPhone(const QAction* item);
    void getInfo();
    void showFile() {}
    void removeFromDisk() {}
    void removeFromLibrary() {}
    std::unique_ptr<QMenu> playlistMenu();
    std::unique_ptr<QMenu> phoneMenu();
    std::unique_ptr<QMenu> contextMenu();
    void doubleClick(int row);
    bool graySendToPhone() const;
    std::optional<QVariantList> selectMedia() const;

    // PCSheetTableViewDelegate: a right click asks only whether the
    // application is active, and shows nothing.
    QMenu* contextMenu(QAbstractItemView* table, int row) override;

    PCMusicSongsArrayController* musicArrayController() const { return m_musicArrayController.get(); }
    PCHoverTableView* listTableView() const { return m_listTableView; }
    PCEditViewController* albumEditViewController() const { return m_albumEditViewController.get(); }
    bool observerRegisted() const { return m_observerRegisted; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<PCMusicSongsArrayController> m_musicArrayController;
    std::unique_ptr<PCEditViewController> m_albumEditViewController;
    PCGroupContentPtr m_representedObject;
    QPointer<PCHoverTableView> m_listTableView;
    QPointer<QWidget> m_listView;
    QPointer<QWidget> m_albumView;
    QPointer<QLabel> m_albumImageView;
    bool m_observerRegisted = false;
};
