#pragma once
// The base of view controllers shown in a window of their own (dialogs):
// the dialog's key (uuid), its result (-1 until a button sets it) and the
// window controller showing it. A dialog ends through its window controller
// (endDialog, closeWindow), which closes the window and hands the result to
// whoever asked for the dialog.
#include "OBLViewController.h"
#include "OBLPresenter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class QVBaseWindowController;

class QVWindowViewController : public OBLViewController
{
    Q_OBJECT
public:
    // messageResult values.
    enum : int { ResultClosed = -1, ResultCancel = 0, ResultOK = 1, ResultKeep = 16 };

    explicit QVWindowViewController(QObject* parent = nullptr);
    ~QVWindowViewController() override;

    QString uuid() const;
    void setUuid(const QString& uuid);
    // 1 OK or Yes, 0 Cancel or No, 16 Keep, -1 closed without a button.
    int messageResult() const { return m_messageResult.load(); }
    void setMessageResult(int result) { m_messageResult.store(result); }
    // The window controller showing the dialog, or null.
    std::shared_ptr<QVBaseWindowController> modalWC() const;
    void setModalWC(const std::weak_ptr<QVBaseWindowController>& controller);

    // Main thread: sets the result and has the window controller end the dialog.
    void endDialog(int result);
    // Main thread: with more than one registered window only this one closes
    // (by its uuid, through the registry); otherwise its window controller
    // stops it.
    virtual void closeWindow();

    // What the window's Return and Escape keys reach: a dialog that answers
    // respondsToOk (or respondsToCancel) has ok() (cancel()) called.
    virtual bool respondsToOk() const { return false; }
    virtual void ok() {}
    virtual bool respondsToCancel() const { return false; }
    virtual void cancel() {}
    // A dialog whose OK deletes or removes something: Return answers Cancel.
    virtual bool okIsDestructive() const { return false; }

    // The key the presenter knows the dialog by (scripts answer by it): the uuid.
    virtual QString presenterKey() const { return uuid(); }
    // A dialog that is a plain message box answers it here, so that the
    // presenter shows it as one; others are shown as their view in a window.
    virtual std::optional<OBLPresenter::MessageBox> presenterMessageBox() const { return std::nullopt; }
    // Such a box is drawn by this dialog's own view; otherwise the presenter
    // draws a plain box from the texts and buttons.
    virtual bool drawsOwnMessageBox() const { return false; }
    // Called with the window that will show the view, before it is shown.
    virtual void setWindow(QWidget* window);

private:
    mutable std::mutex m_mutex;
    QString m_uuid;
    std::weak_ptr<QVBaseWindowController> m_modalWC;
    std::atomic<int> m_messageResult{ResultClosed};
};
