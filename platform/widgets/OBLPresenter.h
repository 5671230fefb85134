#pragma once
// Everything that would show a window and wait for the user goes through the
// presenter: message boxes, modal windows, open and save panels, and delayed
// calls. The shared presenter shows Qt dialogs (OBLDialogPresenter); tests
// put a scripted one in its place, which answers by key and never runs a
// modal loop. Callable from any thread: the caller waits while the main
// thread asks. Once quit has begun, every request gets its cancel result.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class QDialog;
class QObject;
class QUrl;

class OBLPresenter
{
public:
    struct Button
    {
        QString text;
        int result = 0;
    };
    struct MessageBox
    {
        QString key; // scripts answer by it; a box under the same key replaces an open one
        QString title;
        QString text;
        QList<Button> buttons; // none: one "OK" answering defaultResult
        int defaultResult = 0;
        int cancelResult = 0;
    };
    enum class PanelMode { OpenFile, OpenFiles, OpenFolder, Save };
    struct Panel
    {
        QString key;
        QString title;
        PanelMode mode = PanelMode::OpenFile;
        QString directory;
        QStringList nameFilters;
        QString suggestedName; // Save
    };
    // Made on the main thread, when the window is shown.
    using WindowFactory = std::function<std::unique_ptr<QDialog>()>;
    using DelayedCallId = quint64;

    OBLPresenter() = default;
    virtual ~OBLPresenter();
    OBLPresenter(const OBLPresenter&) = delete;
    OBLPresenter& operator=(const OBLPresenter&) = delete;

    // The presenter in force: Qt dialogs unless a test replaced it through
    // OBLSingleton<OBLPresenter>.
    static std::shared_ptr<OBLPresenter> shared();
    static std::shared_ptr<OBLPresenter> makeSingleton();

    // The result of the button pressed; the cancel result when the box was
    // closed otherwise.
    int showMessageBox(const MessageBox& box);
    // The window's result (QDialog::done).
    int runModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult);
    // The chosen paths; empty when cancelled.
    QStringList runPanel(const Panel& panel);

    // Opens a document or page with the desktop's default handler; false when
    // none took it (or quit has begun).
    bool openUrl(const QUrl& url);
    // Runs call on the main thread once delay has passed on the clock in
    // force (a manual clock runs it as the test advances past it); skipped
    // when context was given and is gone by then.
    DelayedCallId performAfterDelay(std::chrono::milliseconds delay, std::function<void()> call,
                                    QObject* context = nullptr);
    // On the clock in force.
    void cancelDelayedCall(DelayedCallId id);

protected:
    // On the main thread, before quit.
    virtual int presentMessageBox(const MessageBox& box) = 0;
    virtual int presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult) = 0;
    virtual QStringList presentPanel(const Panel& panel) = 0;
    virtual bool presentUrl(const QUrl& url) = 0;
};
