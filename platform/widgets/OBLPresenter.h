#pragma once
// Everything that would show a window and wait for the user goes through the
// presenter: message boxes, modal windows, open and save panels, and delayed
// calls. The shared presenter shows Qt dialogs on a stack of its own
// (OBLDialogPresenter); tests put a scripted one in its place, which answers
// by key and never runs a modal loop. Callable from any thread: each caller
// waits for its own dialog (a worker on a future, the main thread in a local
// event loop that its dialog's end stops). Once quit has begun, every request
// gets its cancel result.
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
        // The window the real side shows for the box (made on the main
        // thread); none: a plain box of the texts and buttons. Scripts answer
        // by the key either way.
        std::function<std::unique_ptr<QDialog>()> window;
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
    // Told the result when the dialog has ended, on the main thread.
    using Done = std::function<void(int)>;
    // A dialog on the stack of shown dialogs; 0 for one answered at once.
    using DialogId = quint64;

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

    // Main thread: shows the box or window and returns at once; done is told
    // the result when it ends (at once when it is answered without being
    // shown, or quit has begun).
    DialogId beginMessageBox(const MessageBox& box, Done done);
    DialogId beginModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult, Done done);
    // Any thread: runs start on the main thread and waits until the Done it
    // was given is called; answers that result, or cancelResult when quit
    // began first. The main thread waits in a local event loop, so waits
    // nested there end last in, first out.
    static int waitForResult(std::function<void(Done)> start, int cancelResult);

    // The stack of shown dialogs, main thread. A presenter that shows
    // nothing (a script) has none, and these do nothing.
    // Ends that dialog with the result; nothing for one already ended.
    virtual void closeDialog(DialogId id, int result);
    // The top dialog stops being application-modal and stays shown, disabled.
    virtual void endModalRun();
    // A shown dialog becomes the application-modal one again.
    virtual void resumeModal(DialogId id);
    virtual bool isShown(DialogId id) const;

protected:
    // On the main thread, before quit. The synchronous forms answer at once
    // (scripts); the presenter on the screen overrides the open* forms.
    virtual int presentMessageBox(const MessageBox& box);
    virtual int presentModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult);
    virtual DialogId openMessageBox(const MessageBox& box, Done done);
    virtual DialogId openModalWindow(const QString& key, const WindowFactory& makeWindow, int cancelResult,
                                     Done done);
    virtual QStringList presentPanel(const Panel& panel) = 0;
    virtual bool presentUrl(const QUrl& url) = 0;
};
