#pragma once
// A dialog in an application-modal window: loadViewCtrl puts the dialog in
// and makes the window the current modal window; runModalSupportTapToClose
// runs it (through the presenter) until it ends. Main thread.
#include "QVBaseWindowController.h"

class QVModalWindowController : public QVBaseWindowController
{
public:
    static std::shared_ptr<QVModalWindowController> make();

    void loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController);
    // Returns when the dialog has ended; its result is the dialog's messageResult.
    void runModalSupportTapToClose(bool tapToClose);
    void runModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose);

    bool supportDeviceVanishedToClose() const override { return m_deviceVanishedToClose; }
    void stopModal() override;
    void stopModal_InExistWindow() override;
    void runModalAgain() override;

private:
    QVModalWindowController() = default;

    bool m_deviceVanishedToClose = false;
};
