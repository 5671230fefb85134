#pragma once
// A small progress window: a title, a bar, the percentage, an information
// line and, when the work can be cancelled, a Cancel button that tells the
// cancel delegate. Users set title, isCanCancel and cancelDelegate before
// the view loads, and run it modally themselves or through runModal; the
// engine reaches it as a QVProgressWindow.
#include "OBLViewController.h"
#include "QVProgressWindow.h"

#include <QPointer>
#include <QString>

#include <memory>

class PCProgressIndicator;
class QDialog;
class QLabel;
class QPushButton;

class PCProgressCancelDelegate
{
public:
    virtual ~PCProgressCancelDelegate() = default;
    virtual bool answersCancelProcessing() const { return true; }
    virtual void cancelProcessing() = 0;
};

class PCProgressWindowController : public OBLViewController, public QVProgressWindow
{
    Q_OBJECT
public:
    PCProgressWindowController();
    ~PCProgressWindowController() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool isCanCancel() const { return m_isCanCancel; }
    void setIsCanCancel(bool value) { m_isCanCancel = value; }
    // Not owned.
    void setCancelDelegate(const std::shared_ptr<PCProgressCancelDelegate>& delegate) { m_cancelDelegate = delegate; }

    // A cancellable window titled title whose Cancel calls cancel: what
    // QVProgressWindow::make gives the engine.
    static std::shared_ptr<QVProgressWindow> makeCancellable(const QString& title, std::function<void()> cancel);

    // Main thread. The view in a window centred on the screen; the window
    // gives the view back when it goes, so that the next run shows it again.
    void runModal(const QString& key, const std::function<void()>& opened) override;
    void end() override;

    // Main thread.
    void cancel();
    // 0.0 .. 1.0; the text shows the whole percent ("57%" for 0.575).
    void setProgree(double value);
    void setProgreeInfo(const QString& info);

    PCProgressIndicator* progreeIndicator();
    QLabel* titleField();
    QLabel* infoField();
    QLabel* progressField();
    QPushButton* cancelButn();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    QString m_title;
    bool m_isCanCancel = false;
    std::weak_ptr<PCProgressCancelDelegate> m_cancelDelegate;
    // The delegate of a window makeCancellable made, which owns it.
    std::shared_ptr<PCProgressCancelDelegate> m_ownCancelDelegate;
    QPointer<QDialog> m_running;
    QPointer<PCProgressIndicator> m_progreeIndicator;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_infoField;
    QPointer<QLabel> m_progressField;
    QPointer<QPushButton> m_cancelButn;
};
