#pragma once
// One music album opened from the library's album tiles: its songs over
// the tiles, in the order given.
#include "PCGroupContent.h"
#include "PCMediaViewController.h"

class PCMusicAlbumDetailViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicDetailViewController";

    PCMusicAlbumDetailViewController();
    ~PCMusicAlbumDetailViewController() override;

    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    qint64 groupOrderType() const { return m_groupOrderType; }
    void setGroupOrderType(qint64 orderType) { m_groupOrderType = orderType; }
    // Reads the group's songs, then sorts them by the order type.
    virtual void loadGroup() {}
    virtual void orderGroup() {}
    void updateBackState(int state) override { setActivateStatus(state); }

private:
    PCGroupContentPtr m_groupContent;
    qint64 m_groupOrderType = 0;
};
