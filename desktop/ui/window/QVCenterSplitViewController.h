#pragma once
// The middle of the main window, below the tab bar: the left column (the
// navigation and the progress strip) and, to its right, the media area.
// Both panes are made on the first view path and stay.
#include "DCSplitViewController.h"

#include <memory>

class QVCenterSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVCenterSplitViewController();
    ~QVCenterSplitViewController() override;

    // Main thread.
    static std::shared_ptr<QVCenterSplitViewController> sharedQVCenterSplitViewController();
    static std::shared_ptr<QVCenterSplitViewController> makeSingleton();

    // False without a current view path or when the left column refuses it;
    // else what the media area answers.
    bool setViewPath() override;

    // Each passes its argument to the left column, then the media area.
#define QV_CENTER_DECLARE_HANDDOWN(name) void name(const OBLNotification& notification) override;
    OBL_VIEW_HANDDOWNS(QV_CENTER_DECLARE_HANDDOWN)
#undef QV_CENTER_DECLARE_HANDDOWN
};
