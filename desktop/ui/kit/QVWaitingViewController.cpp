#include "QVWaitingViewController.h"

#include "DCCommonUtility.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>

#include <chrono>

namespace {

constexpr std::chrono::microseconds waitingTick{33333}; // 1/30 s
constexpr QRectF waitingFieldFrame{20, 52, 300, 20};
constexpr QRectF waitingBarFrame{20, 24, 300, 16};

} // namespace

QVWaitingViewController::QVWaitingViewController()
{
    setUuid(DCCommonUtility::createUUID());
}

QVWaitingViewController::~QVWaitingViewController()
{
    disTimer();
}

std::unique_ptr<QWidget> QVWaitingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVWaitingViewController"));
    view->resize(340, 90);
    m_progressField = new QLabel(
        OBLLocalization::localizedString(QStringLiteral("Waiting_Infomation"), {}, QString()), view.get());
    m_progressField->setObjectName(QStringLiteral("progressField"));
    QPalette palette = m_progressField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_progressField->setPalette(palette);
    m_progressIndicator = new QProgressBar(view.get());
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setTextVisible(false);
    OBLViewFrame::setFrame(m_progressField, waitingFieldFrame);
    OBLViewFrame::setFrame(m_progressIndicator, waitingBarFrame);
    disTimer();
    // Ticks reach the main thread as queued calls, so they go on inside
    // any local event loop a dialog runs in.
    m_clock = OBLClock::current();
    QPointer<QVWaitingViewController> self(this);
    m_time = m_clock->startTimer(
        waitingTick, OBLClock::TimerThread::Main,
        [self] {
            if (self)
                self->progress();
        },
        waitingTick);
    return view;
}

void QVWaitingViewController::progress()
{
    ++m_ticks;
    if (m_progressIndicator)
        m_progressIndicator->setValue(100);
}

void QVWaitingViewController::disTimer()
{
    if (m_time != 0 && m_clock)
        m_clock->stopTimer(m_time);
    m_time = 0;
}

void QVWaitingViewController::closeWindow()
{
    if (!OBLMainThread::isMainThread()) {
        QPointer<QVWaitingViewController> self(this);
        OBLMainThread::async([self] {
            if (self)
                self->closeWindow();
        });
        return;
    }
    disTimer();
    setMessageResult(ResultOK);
    QVWindowViewController::closeWindow();
}
