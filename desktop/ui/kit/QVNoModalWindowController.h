#pragma once
// A dialog in a modeless window over a parent window (and the blurred main
// window). Main thread.
#include "QVBaseWindowController.h"

class QWidget;

class QVNoModalWindowController : public QVBaseWindowController
{
public:
    static std::shared_ptr<QVNoModalWindowController> make();
    ~QVNoModalWindowController() override;

    void loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController, QWidget* parentWindow);
    // Shows the window and returns at once.
    void runModalSupportTapToClose(bool tapToClose);

    void stopModal() override;
    void stopModal_InExistWindow() override;
    // A modeless window is only brought to the front again.
    void runModalAgain() override;

private:
    QVNoModalWindowController() = default;

    QPointer<QWidget> m_parentWindow;
    std::unique_ptr<QDialog> m_window;
};
