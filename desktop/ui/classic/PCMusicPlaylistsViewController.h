#pragma once
// The Music page's playlists mode: the tiles of the library's playlists and
// one playlist's songs. The page keeps inner Back entries of its own, which
// the window's Back drops one at a time through removeLastBackView.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QString>

class PCGroupTileViewController;

class PCMusicPlaylistsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicPlaylistsViewController";

    PCMusicPlaylistsViewController();
    ~PCMusicPlaylistsViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    // The tiles of the playlists and the detail of one; none until made.
    virtual PCGroupTileViewController* groupTileViewController() const { return nullptr; }
    virtual PCMediaViewController* playlistDetailViewController() const { return nullptr; }

    void updateBackState(int state) override { setActivateStatus(state); }
    // Back to the tiles.
    virtual void restore() {}
    Q_INVOKABLE virtual void removeLastBackView() {}
    // Songs were added to this playlist: its tile and detail show them.
    virtual void addMediaToPlaylist(const QString& playlistID) { (void)playlistID; }
    bool acceptDrop() override { return false; }

private:
    QPointer<PCMediaViewController> m_activeViewController;
};
