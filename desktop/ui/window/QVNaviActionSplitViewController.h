#pragma once
// The navigation and action pane at the top of the left column. For now an
// empty pane that accepts every view path and hears every hand-down.
#include "DCSplitViewController.h"

#include <memory>

class QVNaviActionSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVNaviActionSplitViewController();
    ~QVNaviActionSplitViewController() override;

    // Main thread.
    static std::shared_ptr<QVNaviActionSplitViewController> sharedQVNaviActionSplitViewController();
    static std::shared_ptr<QVNaviActionSplitViewController> makeSingleton();

    bool setViewPath() override { return true; }
};
