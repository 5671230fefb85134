#pragma once
// The application update's download task on the application task queue
// (operation type 2). The download itself comes with the application-update
// subsystem; the progress bar's Stop reaches it through cancelComplete.
#include "QVOBLTask.h"

#include <atomic>

class QVAppUpdateOp : public QVOBLTask
{
public:
    QVAppUpdateOp();

    void cancelComplete() override;
    bool isCancelCompleted() const { return m_cancelCompleted.load(); }

protected:
    void main() override;

private:
    std::atomic<bool> m_cancelCompleted{false};
};
