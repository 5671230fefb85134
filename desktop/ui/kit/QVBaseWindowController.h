#pragma once
// What the modal and the modeless window controllers share: the dialog they
// show, the window it is shown in, and the process-wide current modal window
// (gCurrentModalWindow) and count of open modal windows. A run goes through
// the presenter, which shows the window on its stack of dialogs without a
// nested loop; the run's Done is told the result when the window ends. Used
// on the main thread, except for the accessors and the class-level values.
#include "OBLPresenter.h"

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

    // Unregisters the window from the registry, ends its run and closes it
    // (inline on the main thread, posted from elsewhere).
    virtual void stopModal() = 0;
    // Closes the window without touching the registry; the dialog is let go.
    virtual void stopModal_InExistWindow() = 0;
    // Makes the window the application-modal one again (a registered window
    // whose modal run was ended while another was on top); a window that is
    // not shown any more runs anew.
    virtual void runModalAgain() = 0;
    // Ends the window's run, if one runs, with the given result; the window
    // stays registered.
    void endRun(int result);
    bool isRunning() const { return m_running; }
    // Ends the application-modal run of the top window; it stays shown.
    static void endCurrentModalRun();

    // The window that runs the application-modal loop, or null.
    static std::shared_ptr<QVBaseWindowController> currentModalWindow();
    static void setCurrentModalWindow(const std::shared_ptr<QVBaseWindowController>& controller);
    // Application-wide count of open modal windows (drops are refused above 0).
    static int openModalWindowCount();
    // Modal windows run outside these controllers count themselves here.
    static void countModalWindow(bool opened);
    // Shows the blur over the main window while a window is registered or a
    // modal window runs, and takes it away otherwise.
    static void updateMainWindowBlur();

protected:
    QVBaseWindowController() = default;

    void setDialog(const std::shared_ptr<QVWindowViewController>& dialog);
    void clearDialog();
    // Closes open pop-up menus, ends the modal run under it, blurs the main
    // window and shows the dialog through the presenter; done is told the
    // result when the window ends. A run that ends by itself (a button, a
    // scripted answer, quit) unregisters the window.
    void beginRun(bool modal, OBLPresenter::Done done);
    // The window made for a run: the dialog's view, tap-to-close on request.
    std::unique_ptr<QDialog> makeWindow(QWidget* parent);
    void closeWindowKeepingRegistry();

    bool m_tapToClose = false;
    bool m_running = false;
    bool m_endedByOwner = false;
    bool m_modalRun = false;
    QString m_runKey;
    OBLPresenter::DialogId m_dialogId = 0;
    QPointer<QDialog> m_window;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<QVWindowViewController> m_dialog;
};
