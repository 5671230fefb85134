#pragma once
// The strip the older window lays over its bottom edge while tasks that
// report progress run: a title, a bar (0 to 1) and a Stop button that asks
// the running task's delegate to stop. The owner places the strip, fills it
// and closes it when the last task ends; the strip itself never decides.
// Widgets on the main thread; the delegate's stopProgress runs on the stop
// queue the owner hands over (it outlives the strip and is joined at quit).
#include <QPointer>

#include <memory>

class OBLOperationQueue;
class PCProgressBarWindowController;
class PCProgressIndicator;
class QLabel;
class QPushButton;
class QWidget;

class PCProgressWindowControllerDeleagte
{
public:
    virtual ~PCProgressWindowControllerDeleagte() = default;
    virtual bool answersStopProgress() const { return true; }
    // Off the main thread. The strip is passed to tell which one asked; it
    // may be gone by the time this runs, so it is never touched here.
    virtual void stopProgress(PCProgressBarWindowController* sender) = 0;
};

class PCProgressBarWindowController
{
public:
    PCProgressBarWindowController();
    ~PCProgressBarWindowController();
    PCProgressBarWindowController(const PCProgressBarWindowController&) = delete;
    PCProgressBarWindowController& operator=(const PCProgressBarWindowController&) = delete;

    // The strip, made on first use as a frameless child window of parent.
    QWidget* window(QWidget* parent = nullptr);
    void close();

    // Not owned.
    std::shared_ptr<PCProgressWindowControllerDeleagte> progressDelegate() const { return m_progressDelegate.lock(); }
    void setProgressDelegate(const std::shared_ptr<PCProgressWindowControllerDeleagte>& delegate)
    {
        m_progressDelegate = delegate;
    }
    // Not owned; without one Stop asks nobody.
    void setStopQueue(OBLOperationQueue* queue) { m_stopQueue = queue; }

    PCProgressIndicator* connectingIndicator() const;
    QLabel* titleField() const;
    QPushButton* stopButton() const;
    bool isMultTaskMessage() const { return m_isMultTaskMessage; }
    void setIsMultTaskMessage(bool value) { m_isMultTaskMessage = value; }

    // The Stop button and code that wants the running task to stop: returns
    // at once; the delegate hears stopProgress on the stop queue.
    void stopProgressAction();

private:
    void loadWindow(QWidget* parent);

    std::weak_ptr<PCProgressWindowControllerDeleagte> m_progressDelegate;
    OBLOperationQueue* m_stopQueue = nullptr;
    std::unique_ptr<QWidget> m_window;
    QPointer<PCProgressIndicator> m_connectingIndicator;
    QPointer<QLabel> m_titleField;
    QPointer<QPushButton> m_stopButton;
    bool m_isMultTaskMessage = false;
};
