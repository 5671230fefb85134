#pragma once
// A dialog in an application-modal window: loadViewCtrl puts the dialog in
// and makes the window the current modal window; a run shows it on the
// presenter's stack over the blurred main window, ending the modal run of the
// window under it (which stays shown). Main thread.
#include "QVBaseWindowController.h"

class QVModalWindowController : public QVBaseWindowController
{
public:
    static std::shared_ptr<QVModalWindowController> make();

    // Nothing for a null dialog or the one already loaded.
    void loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController);
    // Shows the window and returns at once; done is told the dialog's
    // messageResult when the window ends.
    void beginModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose, OBLPresenter::Done done);
    // Return when the dialog has ended; its result is the dialog's messageResult.
    void runModalSupportTapToClose(bool tapToClose);
    void runModalSupportTapToClose(bool tapToClose, bool deviceVanishedToClose);

    bool supportDeviceVanishedToClose() const override { return m_deviceVanishedToClose; }
    void stopModal() override;
    void stopModal_InExistWindow() override;
    void runModalAgain() override;

private:
    QVModalWindowController() = default;
    void stopModal_mainThread();

    bool m_deviceVanishedToClose = false;
};
