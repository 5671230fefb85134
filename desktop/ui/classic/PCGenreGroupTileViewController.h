#pragma once
// The album tiles of one genre: one tile (group type 20) per album that has
// songs of the genre, built from the library's songs rather than from the
// group cache. Everything else is the tile page's own behaviour.
//
// Main thread only.
#include "PCGroupTileViewController.h"

class PCGenreGroupTileViewController : public PCGroupTileViewController
{
    Q_OBJECT
public:
    PCGenreGroupTileViewController() = default;
    ~PCGenreGroupTileViewController() override;

    const PCGroupContentPtr& groupContent() const { return m_groupContent; }
    void setGroupContent(PCGroupContentPtr group) { m_groupContent = std::move(group); }
    const PCGroupContentList& genreTileContents() const { return m_genreTileContents; }
    // The next activation keeps the tiles shown.
    void setIsNotNeedLoad(bool value) { m_isNotNeedLoad = value; }
    bool isNotNeedLoad() const { return m_isNotNeedLoad; }
    // Whether an empty genre takes the page back by itself; the genre page
    // turns it off while it decides the Back steps.
    void setGoesBackWhenEmpty(bool value) { m_goesBackWhenEmpty = value; }

    // The tile page's activation over the genre's own albums.
    void activate() override;
    // Rebuilds the tiles unless the page was told to keep them once.
    void reloadGroupList(qint64 type);
    void reloadGroupList();
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated) override;
    void updateWholeMapStatus() override;
    void updateGenreContents(const QList<int>& removedRows) override;
    void refreshGenreGroupContents() {}

private:
    void goBackLater();

    PCGroupContentPtr m_groupContent;
    PCGroupContentList m_genreTileContents;
    bool m_isNotNeedLoad = false;
    bool m_goesBackWhenEmpty = true;
};
