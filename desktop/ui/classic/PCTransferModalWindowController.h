#pragma once
// What the transfer page's windows share: an application-modal run through
// the presenter under the window's interface-file name, counted in the
// process-wide count of open modal windows from the start of the run until
// the window closes, whichever way it closes. Main thread.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PCTransferModalWindowController : public QObject
{
    Q_OBJECT
public:
    explicit PCTransferModalWindowController(QString windowNibName);
    ~PCTransferModalWindowController() override;

    QString windowNibName() const { return m_windowNibName; }
    // YES from the end of the window's loading until it closes.
    bool showWindow() const { return m_showWindow; }
    bool isRunning() const { return m_running; }
    // The window while it is shown.
    QDialog* window() const { return m_window.data(); }

    // Runs the window; answers the code it closed with.
    int runModal();
    // Ends the run with a code and closes the window; nothing when none runs.
    void endModal(int code);

protected:
    // The window's content, made each time the window is shown.
    virtual void loadWindow(QDialog& window) = 0;
    virtual void windowDidLoad() {}
    // The window went: controls made by loadWindow are gone with it.
    virtual void windowDidClose() {}
    void setShowWindow(bool shown) { m_showWindow = shown; }

private:
    std::unique_ptr<QDialog> makeWindow();

    QString m_windowNibName;
    QPointer<QDialog> m_window;
    bool m_running = false;
    bool m_showWindow = false;
    int m_code = 0;
};
