#include "QVCommonProBarViewController.h"

#include "OBLOperationQueue.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int barSteps = 1000;

} // namespace

QVCommonProBarViewController::QVCommonProBarViewController(int commonType, const QString& operationID)
    : QVBaseProcBarViewController(CommonBar, commonType, operationID)
{
}

bool QVCommonProBarViewController::executeProcBarVCBlock(const std::function<void()>& block, bool isBreak)
{
    if (!isBreak)
        waitUntilComplete();
    finishProgress();
    if (block)
        block();
    return true;
}

QPushButton* QVCommonProBarViewController::stopButton()
{
    view();
    return m_stopButton;
}

void QVCommonProBarViewController::stopClicked()
{
    if (m_stopButton)
        m_stopButton->setEnabled(false);
    std::shared_ptr<QVBaseProcBarViewController> self;
    const auto controller = QVProcBarViewController::sharedQVProcBarViewController();
    for (const auto& bar : controller->bars()) {
        if (bar.get() == this)
            self = bar;
    }
    const std::shared_ptr<QVProcBarDelegate> delegate = progressDelegate();
    if (!self || !delegate)
        return;
    // Stopping may wait for the task to end: never on the main thread.
    controller->backgroundQueue().addOperation([delegate, self] { delegate->stopProgress(self); });
}

std::unique_ptr<QWidget> QVCommonProBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(widget.get()); // the widget owns its layout and children
    m_titleLabel = new QLabel(widget.get());
    m_bar = new QProgressBar(widget.get());
    m_bar->setRange(0, barSteps);
    m_stopButton = new QPushButton(QStringLiteral("Stop"), widget.get());
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_stopButton);
    connect(m_stopButton, &QPushButton::clicked, this, &QVCommonProBarViewController::stopClicked);
    return widget;
}

void QVCommonProBarViewController::updateView()
{
    if (!isViewLoaded())
        return;
    m_titleLabel->setText(title());
    m_bar->setValue(int(std::lround(fraction() * barSteps)));
    if (isFinished())
        m_stopButton->setEnabled(false);
}
