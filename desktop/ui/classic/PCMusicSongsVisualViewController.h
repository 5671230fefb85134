#pragma once
// The music library's songs view: every library song as rows in one of five
// orders, or grouped by artist and album on the album page.
#include "PCMediaViewController.h"
#include "PCMusicContent.h"

class PCMusicSongViewDelegate
{
public:
    virtual ~PCMusicSongViewDelegate() = default;
    // The rows shown changed in number; the library page counts them.
    virtual void musicSongViewContentUpdated(PCMediaViewController* page, const PCMusicContentList& contents)
    {
        (void)page;
        (void)contents;
    }
};

class PCMusicSongsVisualViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSongsVisualViewController";

    PCMusicSongsVisualViewController();
    ~PCMusicSongsVisualViewController() override;

    // Not owned.
    PCMusicSongViewDelegate* musicSongsViewDelegate() const { return m_musicSongsViewDelegate; }
    void setMusicSongsViewDelegate(PCMusicSongViewDelegate* delegate) { m_musicSongsViewDelegate = delegate; }

    void updateBackState(int state) override { setActivateStatus(state); }
    // The order chosen in the library page's sort menu; 13 groups by album.
    virtual void order(qint64 orderType) { m_orderType = orderType; }
    qint64 orderType() const { return m_orderType; }
    virtual void clearAlbums() {}

private:
    PCMusicSongViewDelegate* m_musicSongsViewDelegate = nullptr;
    qint64 m_orderType = 13;
};
