#pragma once
// The right-hand column of the main window: the page the view path asks for
// in its centre pane, the player pane below it.
#include "DCSplitViewController.h"

#include <memory>

class QVMediaSplitViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVMediaSplitViewController();
    ~QVMediaSplitViewController() override;

    // Main thread.
    static std::shared_ptr<QVMediaSplitViewController> sharedQVMediaSplitViewController();
};
