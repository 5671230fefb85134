#include "QVWaitProBarViewController.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "PCGenerallyButton.h"
#include "PCTextField.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"

#include <QProgressBar>
#include <QWidget>

QVWaitProBarViewController::QVWaitProBarViewController(int kind, const QString& operationID)
    : QVBaseProcBarViewController(kind, 0, operationID)
{
}

QVWaitProBarViewController::~QVWaitProBarViewController()
{
    setWaitPBVCDelegate(nullptr);
    disTimer();
}

std::shared_ptr<QVWaitProBarViewControllerDelegate> QVWaitProBarViewController::waitPBVCDelegate() const
{
    const std::scoped_lock lock(m_delegateLock);
    return m_delegate.lock();
}

void QVWaitProBarViewController::setWaitPBVCDelegate(
    const std::shared_ptr<QVWaitProBarViewControllerDelegate>& delegate)
{
    const std::scoped_lock lock(m_delegateLock);
    m_delegate = delegate;
}

std::unique_ptr<QWidget> QVWaitProBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(QVProcBarViewController::stripWidth, QVProcBarViewController::stripHeight);
    const int width = widget->width();
    m_progressTitle = new PCTextField(widget.get());
    m_progressTitle->setGeometry(10, 8, width - 84, 18);
    m_progressIndicator = new QProgressBar(widget.get());
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setGeometry(10, 32, width - 84, 10);
    m_stopButn = new PCGenerallyButton(widget.get());
    m_stopButn->setGeometry(width - 66, 22, 58, 24);
    connect(m_stopButn, &QAbstractButton::clicked, this, &QVWaitProBarViewController::stopProgressAction);
    return widget;
}

void QVWaitProBarViewController::viewDidLoad()
{
    m_progressTitle->setStyleSheet(QStringLiteral("color: black"));
    setProgressBarTitle(OBLLocalization::localizedString(QStringLiteral("Waiting_Infomation")));
    m_stopButn->setTitle(OBLLocalization::localizedString(QStringLiteral("Files_Conflict_Button_Stop")));
    disTimer();
    m_timerClock = OBLClock::current();
    const auto interval = std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(1.0 / 30));
    m_time = m_timerClock->startTimer(
        interval, OBLClock::TimerThread::Main,
        [indicator = m_progressIndicator] {
            if (indicator)
                indicator->setValue(100);
        },
        interval);
    m_progressIndicator->setRange(0, 0); // the striped busy bar runs
}

PCTextField* QVWaitProBarViewController::titleField()
{
    view();
    return m_progressTitle;
}

PCGenerallyButton* QVWaitProBarViewController::stopButton()
{
    view();
    return m_stopButn;
}

QProgressBar* QVWaitProBarViewController::progressIndicator()
{
    view();
    return m_progressIndicator;
}

void QVWaitProBarViewController::setProgressBarTitle(const QString& title)
{
    setTitleState(title);
    view();
    m_progressTitle->setText(title);
    m_progressTitle->setToolTipString(title);
}

void QVWaitProBarViewController::disTimer()
{
    if (m_timerClock && m_time)
        m_timerClock->stopTimer(m_time);
    m_time = 0;
    m_timerClock.reset();
}

void QVWaitProBarViewController::start(const QString& title)
{
    QVBaseProcBarViewController::start(title);
    auto work = [bar = QPointer<QVWaitProBarViewController>(this), title] {
        if (bar && !title.isNull())
            bar->setProgressBarTitle(title);
    };
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(work);
}

void QVWaitProBarViewController::finishProgress()
{
    setFinished();
    OBLMainThread::async([weakBar = weak_from_this()] {
        const auto bar = weakBar.lock();
        if (!bar)
            return;
        const auto delegate = static_cast<QVWaitProBarViewController*>(bar.get())->waitPBVCDelegate();
        if (delegate && delegate->answers(QVWaitProBarViewControllerDelegate::Method::finishWaitProgress))
            delegate->finishWaitProgress(bar);
    });
}

void QVWaitProBarViewController::stopProgressAction()
{
    const auto delegate = waitPBVCDelegate();
    if (!delegate || !delegate->answers(QVWaitProBarViewControllerDelegate::Method::stopWaitProgress))
        return;
    QVProcBarViewController::sharedQVProcBarViewController()->backgroundQueue().addOperation(
        [delegate, self = shared_from_this()] { delegate->stopWaitProgress(self); });
}
