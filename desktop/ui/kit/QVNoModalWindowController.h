#pragma once
// A dialog in a modeless window over a parent window (and the blurred main
// window): shown at once, never waited for. Main thread.
#include "QVBaseWindowController.h"

class QWidget;

class QVNoModalWindowController : public QVBaseWindowController
{
public:
    static std::shared_ptr<QVNoModalWindowController> make();
    ~QVNoModalWindowController() override;

    // Nothing for a null dialog or the one already loaded.
    void loadViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController, QWidget* parentWindow);
    // Shows the window and returns at once.
    void runModalSupportTapToClose(bool tapToClose);

    // Unregisters the window and closes it.
    void stopModal() override;
    void stopModal_InExistWindow() override;
    // A modeless window is only brought to the front again.
    void runModalAgain() override;
    QWidget* parentWindow() const { return m_parentWindow; }
    bool isShown() const;

private:
    QVNoModalWindowController() = default;

    QPointer<QWidget> m_parentWindow;
    std::unique_ptr<QDialog> m_ownWindow;
};
