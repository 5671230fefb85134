#pragma once
// One music artist opened from the library's artist tiles: the artist's
// picture, name and a line counting albums and songs, above the artist
// album page, which lists the artist's albums with their songs. This page
// keeps the header, the sort button and the refresh state and hands
// loading, sorting, searching, playing and updates to the embedded page.
//
// The counts and the artist's on-phone state come from the embedded page's
// songs: the artist collection of the base mirrors them.
//
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCMusicArtistAlbumViewController.h"
#include "PCMusicDetailViewController.h"

#include <memory>

class QAction;
class QMenu;

class PCMusicArtistDetailViewController : public PCMusicDetailViewController
{
    Q_OBJECT
public:
    PCMusicArtistDetailViewController();
    ~PCMusicArtistDetailViewController() override;

    PCMusicArtistAlbumViewController* artistAlbumViewContrller() const { return m_artistAlbumViewContrller.get(); }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }
    int contentType() const { return m_contentType; }

    void setDirty(qint64 state);
    void updateArtistContents();
    void loadGroupContents(const PCGroupContentPtr& group);
    static QString sortDescriptor(qint64 orderType);
    void orderGroup() override;
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateGroupContent();
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    void activate() override;
    void deactivate() override;
    void orderArtistAction(qint64 orderType);
    void orderArtist(const QAction* item);
    void searchMedia(const QString& text) override;
    bool cancelSearch() override;
    void playMedia() override;
    void loadGroup() override;
    QMenu* orderMenu() const { return m_orderMenu.get(); }
    // "%@- %@": the albums' and the songs' count texts.
    QString descriptorText() const;

protected:
    void viewDidLoad() override;

private:
    void showHeader();
    void mirrorSongs();

    std::shared_ptr<PCMusicArtistAlbumViewController> m_artistAlbumViewContrller;
    QString m_keyString;
    int m_contentType = 0;
    std::unique_ptr<QMenu> m_orderMenu;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
