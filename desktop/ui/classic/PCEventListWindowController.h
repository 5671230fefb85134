#pragma once
// The older window tree's modal chooser "Select_an_event": the events an
// opener offers, as tiles, one of which the user picks with OK; "New_event"
// asks the opener for a new event and leaves the chooser open, Cancel closes
// it. The opener builds the events (a PCGroupArrayController of event
// groups), decides what a choice means and hears of it through the delegate.
// It runs through the presenter under the interface file's name and counts
// itself among the open modal windows while it runs.
//
// Main thread only.
#include "PCGroupContent.h"

#include <QObject>
#include <QPointer>

#include <memory>

class PCEventListWindowController;
class PCGroupArrayController;
class PCListViewController;
class PCStdButton;
class QDialog;
class QLabel;
class QWidget;

// Both calls are optional; answers...() says whether the delegate has one.
class PCEventListWindowControllerDelegate
{
public:
    virtual ~PCEventListWindowControllerDelegate() = default;
    virtual bool answersEventMergeOrSplit() const { return false; }
    virtual void eventMergeOrSplit(PCEventListWindowController* list, const PCGroupContentPtr& groupContent)
    {
        (void)list;
        (void)groupContent;
    }
    virtual bool answersEventNew() const { return false; }
    virtual void eventNew(PCEventListWindowController* list) { (void)list; }
};

class PCEventListWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kItemSize = 160;
    enum : int { ResultCancel = 0, ResultOK = 1 };

    explicit PCEventListWindowController(const QString& windowNibName = QStringLiteral("PCEventListWindowController"));
    ~PCEventListWindowController() override;

    // Not owned. A delegate that is also a QObject is not called once gone.
    PCEventListWindowControllerDelegate* eventlistDelegate() const;
    void setEventlistDelegate(PCEventListWindowControllerDelegate* delegate);
    // Shared with the opener, which keeps it for the run.
    void setArrayController(const std::shared_ptr<PCGroupArrayController>& controller);
    PCGroupArrayController* arrayController() const { return m_eventlistArrayController.get(); }

    // 1 after OK, 0 after Cancel (or when the window ended otherwise).
    int runModal();
    void ok();
    void cancel();
    void newEvent();
    void updateSelection();

    // The window, loaded on first use; it becomes the presenter's during a run.
    QDialog* window();
    QLabel* titleField() const { return m_titleField; }
    QWidget* eventlistView() const { return m_eventlistView; }
    PCStdButton* newEventButn() const { return m_newEventButn; }
    PCStdButton* okButn() const { return m_okButn; }
    PCStdButton* cancelButn() const { return m_cancelButn; }
    PCListViewController* eventViewController() const { return m_eventViewController.get(); }

private:
    void windowDidLoad();
    void selectionIndexesChanged();
    void endWindow(int result);

    QString m_windowNibName;
    PCEventListWindowControllerDelegate* m_eventlistDelegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    std::shared_ptr<PCGroupArrayController> m_eventlistArrayController;
    std::shared_ptr<PCListViewController> m_eventViewController;
    QMetaObject::Connection m_selectionObserver;

    QPointer<QLabel> m_titleField;
    QPointer<QWidget> m_eventlistView;
    QPointer<PCStdButton> m_newEventButn;
    QPointer<PCStdButton> m_okButn;
    QPointer<PCStdButton> m_cancelButn;

    std::unique_ptr<QDialog> m_ownedWindow;
    QPointer<QDialog> m_window;
    bool m_counted = false;
};
