#pragma once
// The music library's song table: sortable text columns, the playing mark
// and a one-click phone indicator per song.
#include "PCMediaViewController.h"

class PCMusicSheetViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSheetViewController";

    PCMusicSheetViewController();
    ~PCMusicSheetViewController() override;

    void updateBackState(int state) override { setActivateStatus(state); }
    // The next refresh scrolls the table back to its first row.
    void setScrollToTopAtNextRefresh(bool value) { m_scrollToTop = value; }
    bool scrollsToTopAtNextRefresh() const { return m_scrollToTop; }

private:
    bool m_scrollToTop = false;
};
