#pragma once
// What the registry of open dialog windows asks of the windows it keeps:
// the dialog kit's window controllers make, show, rerun and close them. The
// registry only keeps their order and decides which one to act on; the kit
// gives the program's registry its implementation when the registry is made
// (the program's set-up), so core names no window class.
// Called on the main thread, except the two questions (uuid,
// supportDeviceVanishedToClose) and adoptOnMainThread, which any thread asks.
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class QVBaseWindowController;
class QVWindowViewController;

class HubrixWindowOperations
{
public:
    using Window = std::shared_ptr<QVBaseWindowController>;
    using Dialog = std::shared_ptr<QVWindowViewController>;

    // A dialog's result when it ended without a button (the kit's own value).
    static constexpr int ResultClosed = -1;

    virtual ~HubrixWindowOperations() = default;

    // The window's dialog's key; empty without a dialog.
    virtual QString uuid(const Window& window) const = 0;
    virtual bool supportDeviceVanishedToClose(const Window& window) const = 0;
    // Unregisters the window and closes it.
    virtual void stopModal(const Window& window) = 0;
    // Closes the window without touching the registry.
    virtual void stopModal_InExistWindow(const Window& window) = 0;
    virtual void runModalAgain(const Window& window) = 0;
    // Ends the window's run with the result; it stays registered.
    virtual void endRun(const Window& window, int result) = 0;

    // Any thread: a dialog made on a worker's own thread moves to the main
    // thread, where its view and its buttons' signals live.
    virtual void adoptOnMainThread(const Dialog& dialog) = 0;
    // An application-modal window holding the dialog, not shown yet.
    virtual Window makeModalWindow(const Dialog& dialog) = 0;
    // Shows it and returns at once; done is told the dialog's result.
    virtual void beginModal(const Window& window, bool supportTapToClose, bool deviceVanishedToClose,
                            std::function<void(int)> done) = 0;
    // A modeless window over parentWindow holding the dialog, not shown yet.
    virtual Window makeNoModalWindow(const Dialog& dialog, QWidget* parentWindow) = 0;
    // Shows it and returns at once.
    virtual void showNoModal(const Window& window, bool supportTapToClose) = 0;
};
