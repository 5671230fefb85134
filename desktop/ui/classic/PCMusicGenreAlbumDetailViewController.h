#pragma once
// One album within one genre, opened from the genre page's album tiles: an
// album detail page whose songs are the album's songs of that genre, kept
// in the genre collection. Its header shows the plays the tile counted.
//
// Main thread only.
#include "PCMusicAlbumDetailViewController.h"

class PCMusicGenreAlbumDetailViewController : public PCMusicAlbumDetailViewController
{
    Q_OBJECT
public:
    PCMusicGenreAlbumDetailViewController() = default;

    void loadGroup() override;
    void loadGroupContents(const PCGroupContentPtr& group) override;
    void refreshGenerAlbumDetail();
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void refreshMapStatus() override;
    void refreshMapStatus(const QStringList& uuids) override;
    void updateMapStatus(const QVariant& info) override;
    void updateWholeMapStatus() override;

protected:
    PCMusicContentList& songCollection() override { return m_genreMusicContents; }
    bool belongsToGroup(const PCMusicContent& song) const override;
};
