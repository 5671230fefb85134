#pragma once
// The single main view controller: the content of the main window, the
// device delegate of the device manager, told of a wake from sleep.
#include "OBLViewController.h"

#include <memory>

class QVMainViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMainViewController();
    ~QVMainViewController() override;

    // Main thread.
    static std::shared_ptr<QVMainViewController> sharedQVMainViewController();

    // Main thread: the computer woke from sleep.
    virtual void systemWillWake();
    // Applies the view-path manager's current path to the panes; false when
    // there is no current path or a pane refuses it.
    virtual bool setViewPath();
    // A new UUID text (the identifier of a dialog).
    static QString createUUID();
};
