#include "QVAppUpdateOp.h"

#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

QVAppUpdateOpDelegate::~QVAppUpdateOpDelegate() = default;
void QVAppUpdateOpDelegate::updateTaskThread(QVAppUpdateOp&) {}
void QVAppUpdateOpDelegate::updateOpCancel() {}

QVAppUpdateOp::QVAppUpdateOp() : QVOBLTask(TaskTypeAppUpdate) {}

QVAppUpdateOp::QVAppUpdateOp(QVAppUpdateOpDelegate* delegate, QString title)
    : QVOBLTask(TaskTypeAppUpdate), m_delegate(delegate), m_title(std::move(title))
{
}

QString QVAppUpdateOp::title() const
{
    const std::scoped_lock lock(m_lock);
    return m_title;
}

void QVAppUpdateOp::cancelComplete()
{
    m_cancelCompleted.store(true);
    if (QVAppUpdateOpDelegate* delegate = m_delegate.load())
        delegate->updateOpCancel();
    cancel();
}

void QVAppUpdateOp::setProcess(float progress)
{
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_lock);
        bar = m_bar;
    }
    if (bar)
        bar->progressing(progress, QString());
}

void QVAppUpdateOp::finishProgressBar()
{
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_lock);
        bar = std::move(m_bar);
    }
    if (bar)
        bar->finishProgress();
}

void QVAppUpdateOp::main()
{
    const auto bar = QVProgressStrip::shared()->showProBarVC(1, 1, uuid());
    {
        const std::scoped_lock lock(m_lock);
        m_bar = bar;
    }
    if (bar)
        bar->start(title());
    if (QVAppUpdateOpDelegate* delegate = m_delegate.load())
        delegate->updateTaskThread(*this);
    finishProgressBar();
}
