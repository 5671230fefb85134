#pragma once
// One playlist's songs on the Music page's playlists mode: a sortable
// table with the on-phone indicators, reordering by drag and the rename in
// place.
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

class PCPlaylistDetailViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCPlaylistDetailViewController";

    PCPlaylistDetailViewController();
    ~PCPlaylistDetailViewController() override;

    // The playlist shown; loadGroup reads its songs.
    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    virtual void loadGroup() {}
    // Whether songs are selected, for the Music page's Add button.
    virtual bool isSelected() const { return false; }

    void updateBackState(int state) override { setActivateStatus(state); }

private:
    PCGroupContentPtr m_groupContent;
};
