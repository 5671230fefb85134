#pragma once
// The application update's download task on the application task queue
// (operation type 2): while it runs it shows a common progress bar under its
// title and hands its thread to the update delegate; the progress bar's Stop
// reaches the delegate through cancelComplete.
#include "QVOBLTask.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QVAppUpdateOp;
class QVBaseProcBarViewController;

class QVAppUpdateOpDelegate
{
public:
    virtual ~QVAppUpdateOpDelegate();
    // On the task's thread, while its bar shows.
    virtual void updateTaskThread(QVAppUpdateOp& task);
    virtual void updateOpCancel();
};

class QVAppUpdateOp : public QVOBLTask
{
public:
    QVAppUpdateOp();
    // The delegate is not owned; clear it before it goes.
    QVAppUpdateOp(QVAppUpdateOpDelegate* delegate, QString title);

    void setUpdateDelegate(QVAppUpdateOpDelegate* delegate) { m_delegate.store(delegate); }
    QString title() const;

    // The bar's progress, 0 to 1, without a title.
    void setProcess(float progress);
    // Ends the bar, when one shows, and lets it go.
    void finishProgressBar();

    void cancelComplete() override;
    bool isCancelCompleted() const { return m_cancelCompleted.load(); }

protected:
    void main() override;

private:
    std::atomic<QVAppUpdateOpDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_cancelCompleted{false};
    mutable std::mutex m_lock;
    QString m_title;
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
};
