#include "QVWaitingViewController.h"

#include "DCCommonUtility.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLViewFrame.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPainter>

#include <chrono>

namespace {

constexpr std::chrono::microseconds waitingTick{33333}; // 1/30 s
constexpr QRectF waitingFieldFrame{20, 52, 300, 20};
constexpr QRectF waitingBarFrame{20, 24, 300, 16};

constexpr int stripeWidth = 12;

} // namespace

QVWaitingBar::QVWaitingBar(QWidget* parent) : QWidget(parent) {}

void QVWaitingBar::setValue(int value)
{
    m_value = qBound(0, value, 100);
    update();
}

void QVWaitingBar::step()
{
    m_phase = (m_phase + 1) % (2 * stripeWidth);
    update();
}

void QVWaitingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
    const QRect filled(0, 0, width() * m_value / 100, height());
    painter.fillRect(filled, QColor(0x3B, 0x82, 0xD6));
    painter.setClipRect(filled);
    for (int x = m_phase - 2 * stripeWidth; x < filled.width(); x += 2 * stripeWidth)
        painter.fillRect(QRect(x, 0, stripeWidth, height()), QColor(0x5A, 0x9A, 0xE2));
}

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
    m_progressIndicator = new QVWaitingBar(view.get());
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setValue(100); // full from the start; the ticks keep it so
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
    if (m_progressIndicator) {
        m_progressIndicator->setValue(100);
        m_progressIndicator->step();
    }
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
