#pragma once
// What the modal and the modeless window controllers share: the dialog they
// show, the window it is shown in, and the process-wide current modal window
// and count of open modal windows. Used on the main thread, except for the
// accessors and the class-level values.
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>

class QDialog;
class QWidget;
class QVWindowViewController;

class QVBaseWindowController : public std::enable_shared_from_this<QVBaseWindowController>
{
public:
    virtual ~QVBaseWindowController();
    QVBaseWindowController(const QVBaseWindowController&) = delete;
    QVBaseWindowController& operator=(const QVBaseWindowController&) = delete;

    // The dialog shown, or null once cleared.
    std::shared_ptr<QVWindowViewController> modalVC() const;
    // The dialog's uuid; empty without a dialog.
    QString uuid() const;
    bool supportTapToClose() const { return m_tapToClose; }
    virtual bool supportDeviceVanishedToClose() const { return false; }

    // Unregisters the window from the registry, ends its run and closes it.
    virtual void stopModal() = 0;
    // Closes the window without touching the registry or another run; the
    // dialog is let go.
    virtual void stopModal_InExistWindow() = 0;
    // Runs the window application-modal again (a registered window whose run
    // was ended while others closed); nothing when it still runs.
    virtual void runModalAgain() = 0;
    // Ends the window's run, if one runs, with the given result; the window
    // stays registered.
    void endRun(int result);
    bool isRunning() const { return m_running; }
    // Ends the innermost window run (the application's current modal loop).
    static void endCurrentModalRun();

    // The window that runs the application-modal loop, or null.
    static std::shared_ptr<QVBaseWindowController> currentModalWindow();
    static void setCurrentModalWindow(const std::shared_ptr<QVBaseWindowController>& controller);
    // Application-wide count of open modal windows (drops are refused above 0).
    static int openModalWindowCount();
    // Modal windows run outside these controllers count themselves here.
    static void countModalWindow(bool opened);

protected:
    QVBaseWindowController() = default;

    void setDialog(const std::shared_ptr<QVWindowViewController>& dialog);
    void clearDialog();
    // Closes open pop-up menus, blurs the main window and runs the dialog
    // through the presenter until it ends. A run that ends by itself (the
    // user, a scripted answer, quit) unregisters the window.
    int runThroughPresenter(bool modal);
    // The window made for a run: the dialog's view, tap-to-close on request.
    std::unique_ptr<QDialog> makeWindow(QWidget* parent);
    void closeWindowKeepingRegistry();
    static void updateMainWindowBlur();

    bool m_tapToClose = false;
    bool m_running = false;
    bool m_endedByOwner = false;
    QString m_runKey;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<QVWindowViewController> m_dialog;
};
