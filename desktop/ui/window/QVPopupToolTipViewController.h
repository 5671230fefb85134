#pragma once
// The first-run tips' owner: laid over the centre area, told every view
// path so that it can close the tips that do not belong to it. For now it
// shows no tip.
#include "OBLViewController.h"

#include <memory>

class QVPopupToolTipViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPopupToolTipViewController();
    ~QVPopupToolTipViewController() override;

    // Main thread.
    static std::shared_ptr<QVPopupToolTipViewController> sharedQVPopupToolTipViewController();
    static std::shared_ptr<QVPopupToolTipViewController> makeSingleton();

    // Closes the tips the path leaves behind; never stops the walk's caller
    // from going on (the answer is not a refusal of the path).
    bool setViewPath() override { return false; }
    // The window's size or full-screen state changed: the tips follow.
    void shouldChangePointAll() {}
};
