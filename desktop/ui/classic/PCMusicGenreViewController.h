#pragma once
// One genre opened from the library's genre tiles: the genre's albums as
// tiles, and one of those albums opened over them.
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

#include <QPointer>

class PCMusicGenreViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicGenreViewController";

    PCMusicGenreViewController();
    ~PCMusicGenreViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    // The album tiles and the album opened from them; none until made.
    virtual PCMediaViewController* albumGroupViewController() const { return nullptr; }
    virtual PCMediaViewController* genreAlbumDetailViewController() const { return nullptr; }
    // Shows the genre's title and loads its album tiles.
    virtual void loadGroup(const PCGroupContentPtr& group) { m_groupContent = group; }
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void updateBackState(int state) override { setActivateStatus(state); }

private:
    QPointer<PCMediaViewController> m_activeViewController;
    PCGroupContentPtr m_groupContent;
};
