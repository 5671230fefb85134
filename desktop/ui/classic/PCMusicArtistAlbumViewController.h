#pragma once
// The albums of one artist in the album page's layout: the artist's songs
// as runs of at least six rows, each beside its album's tile. The artist
// detail page hands it the artist group and drives it; the runs are built
// when that page orders them, on lists of this page's own.
//
// Main thread only.
#include "PCMusicAlbumViewController.h"

class PCMusicArtistAlbumViewController : public PCMusicAlbumViewController
{
    Q_OBJECT
public:
    PCMusicArtistAlbumViewController() = default;

    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }

    qint64 groupType() const override { return PCGroupContent::TypeArtistAlbum; }

    // Loads the artist's songs and nothing else: no content state, no
    // search handling, no report to the delegate.
    void activate() override;
    void deactivate() override;
    void loadSongs() override;

    const PCMusicRunList& artistSongContents() const { return m_artistSongContents; }
    const PCGroupContentList& artistAlbumContents() const { return m_artistAlbumContents; }
    const PCMusicContentList& artistAlbumSongContents() const { return m_artistAlbumSongContents; }
    const PCMusicRunList& filterArtistSongContents() const { return m_filterArtistSongContents; }
    const PCGroupContentList& filterArtistAlbumContents() const { return m_filterArtistAlbumContents; }

protected:
    PCMusicRunList& runList(bool filtered) override
    {
        return filtered ? m_filterArtistSongContents : m_artistSongContents;
    }
    PCGroupContentList& albumList(bool filtered) override
    {
        return filtered ? m_filterArtistAlbumContents : m_artistAlbumContents;
    }
    bool logsDurations() const override { return false; }
    // Only the artist's own songs join; their keyword comes with the next
    // build.
    bool takesAddedSong(const PCMediaFile& file) const override;
    qint64 addedKeywordType() const override { return 0; }
    bool updateMakesCurrent() const override { return false; }

private:
    PCGroupContentPtr m_groupContent;
    PCGroupContentList m_artistAlbumContents;
    PCMusicRunList m_artistSongContents;
    PCMusicContentList m_artistAlbumSongContents;
    PCMusicRunList m_filterArtistSongContents;
    PCGroupContentList m_filterArtistAlbumContents;
};
