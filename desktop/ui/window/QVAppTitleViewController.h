#pragma once
// A root arrangement with a title strip above the main view controller:
// the strip starts hidden. The live window installs the main view
// controller directly; this one is kept for a window that wants the strip.
#include "DCSplitViewController.h"

#include <memory>

class QVAppTitleViewController : public DCSplitViewController
{
    Q_OBJECT
public:
    QVAppTitleViewController();
    ~QVAppTitleViewController() override;

    // Main thread.
    static std::shared_ptr<QVAppTitleViewController> sharedQVAppTitleViewController();
    static std::shared_ptr<QVAppTitleViewController> makeSingleton();

    // False without a current view path or when the title strip refuses it;
    // else what the main view controller answers.
    bool setViewPath() override;
};
