#pragma once
// The left column of the main window: the navigation and action pane above,
// the progress strip (QVProcBarViewController) below, 80 high, first showing
// the device bar. Both panes are made on the first view path and stay.
#include "DCSplitViewController.h"

#include <memory>

class QVLeftSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVLeftSplitViewController();
    ~QVLeftSplitViewController() override;

    // Main thread.
    static std::shared_ptr<QVLeftSplitViewController> sharedQVLeftSplitViewController();
    static std::shared_ptr<QVLeftSplitViewController> makeSingleton();
    // Main thread: a new shared column (replacing any earlier one) with the
    // strip in its bottom pane showing the device bar, as the first view
    // path leaves it, for code that shows bars without the whole window.
    static std::shared_ptr<QVLeftSplitViewController> makeShared();

    // False without a current view path; else what the navigation pane answers.
    bool setViewPath() override;

    // Each passes its argument to the navigation pane, then the strip.
#define QV_LEFT_DECLARE_HANDDOWN(name) void name(const OBLNotification& notification) override;
    OBL_VIEW_HANDDOWNS(QV_LEFT_DECLARE_HANDDOWN)
#undef QV_LEFT_DECLARE_HANDDOWN

private:
    // The strip as the bottom pane, revealed by its device bar.
    void installProcBar();
};
