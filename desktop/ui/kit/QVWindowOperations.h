#pragma once
// The dialog kit's side of the window registry: the modal and the modeless
// window controllers behind the registry's window operations.
#include "HubrixWindowOperations.h"

class QVWindowOperations final : public HubrixWindowOperations
{
public:
    QString uuid(const Window& window) const override;
    bool supportDeviceVanishedToClose(const Window& window) const override;
    void stopModal(const Window& window) override;
    void stopModal_InExistWindow(const Window& window) override;
    void runModalAgain(const Window& window) override;
    void endRun(const Window& window, int result) override;

    void adoptOnMainThread(const Dialog& dialog) override;
    Window makeModalWindow(const Dialog& dialog) override;
    void beginModal(const Window& window, bool supportTapToClose, bool deviceVanishedToClose,
                    std::function<void(int)> done) override;
    Window makeNoModalWindow(const Dialog& dialog, QWidget* parentWindow) override;
    void showNoModal(const Window& window, bool supportTapToClose) override;
};
