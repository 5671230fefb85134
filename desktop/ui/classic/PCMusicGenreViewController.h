#pragma once
// One genre opened from the library's genre tiles: the genre's name above
// its album tiles, and one of those albums opened in place of the tiles.
// The page switches between the two children with Back steps, hands
// searches, plays and refreshes to the child in front, and leaves the genre
// by Back once it has no album left.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCGenreGroupTileViewController.h"
#include "PCGroupContent.h"
#include "PCMediaViewController.h"
#include "PCMusicGenreAlbumDetailViewController.h"

#include <QPointer>

#include <memory>

class QLabel;

class PCMusicGenreViewController : public PCMediaViewController, public PCGroupTileViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicGenreViewController";
    static constexpr int titleHeight = 44;

    PCMusicGenreViewController();
    ~PCMusicGenreViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    // The album tiles (made with the view) and the album opened from them
    // (made at the first opening).
    PCGenreGroupTileViewController* albumGroupViewController() const { return m_albumGroupViewController.get(); }
    PCMusicGenreAlbumDetailViewController* genreAlbumDetailViewController() const
    {
        return m_genreAlbumDetailViewController.get();
    }
    // Shows the genre's title and loads its album tiles.
    void loadGroup(const PCGroupContentPtr& group);
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    int contentType() const { return m_contentType; }
    void setDirty(qint64 state);

    void updateBackState(int state) override;
    void activate() override;
    void deactivate() override;
    void clearSelection() {}
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void playMedia() override;

    // Hides old, puts shown in front (its second half a moment later) and
    // records the step back.
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* page);

    // PCGroupTileViewDelegate
    void groupTileViewExpand(PCGroupTileViewController* tiles, const PCGroupContentPtr& group) override;

    QLabel* genreField() const { return m_genreField; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void makeAlbumTiles();
    // Hands one refresh to the tiles and, while it is in front, the album;
    // leaves the genre when the tiles went empty.
    void forwardRefresh(const std::function<void(PCMediaViewController&)>& request);
    void layoutChildren();

    QPointer<QLabel> m_genreField;
    QPointer<QWidget> m_tileView;
    std::shared_ptr<PCGenreGroupTileViewController> m_albumGroupViewController;
    std::shared_ptr<PCMusicGenreAlbumDetailViewController> m_genreAlbumDetailViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    PCGroupContentPtr m_groupContent;
    int m_contentType = 0;
    OBLNotificationCenter::ObserverId m_dirtyObserver{};
};
