#pragma once
// The left pane of the main window: its centre pane above, the task
// progress strip (QVProcBarViewController) as its bottom pane.
#include "DCSplitViewController.h"

#include <memory>

class QVLeftSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVLeftSplitViewController();
    ~QVLeftSplitViewController() override;

    // The one the main window made; null before (callers then do without).
    static std::shared_ptr<QVLeftSplitViewController> sharedQVLeftSplitViewController();
    // Main thread: makes the shared one (replacing any earlier one).
    static std::shared_ptr<QVLeftSplitViewController> makeShared();

protected:
    void viewDidLoad() override;
};
