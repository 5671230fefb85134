#include "PCProgressBarWindowController.h"

#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLOperationQueue.h"
#include "PCProgressIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

PCProgressBarWindowController::PCProgressBarWindowController() = default;

PCProgressBarWindowController::~PCProgressBarWindowController()
{
    close();
}

QWidget* PCProgressBarWindowController::window(QWidget* parent)
{
    if (!m_window)
        loadWindow(parent);
    return m_window.get();
}

void PCProgressBarWindowController::close()
{
    if (m_window)
        m_window->close();
    m_window.reset();
}

void PCProgressBarWindowController::loadWindow(QWidget* parent)
{
    // A tool window stays above its parent and moves with nothing by itself:
    // the owner docks it.
    m_window = std::make_unique<QWidget>(parent, Qt::Tool | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("PCProgressBarWindowController"));
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(12, 4, 12, 4);
    m_titleField = new QLabel(m_window.get());
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_titleField->setPalette(palette);
    m_connectingIndicator = new PCProgressIndicator(m_window.get());
    m_connectingIndicator->setBackgroundImage(QPixmap::fromImage(imageNamed_2(QStringLiteral("updateProgressBarBG"))));
    m_connectingIndicator->setProgressImage(QPixmap::fromImage(imageNamed_2(QStringLiteral("updateProgressBar"))));
    m_connectingIndicator->show();
    m_stopButton = new QPushButton(OBLLocalization::localizedString(QStringLiteral("Stop")), m_window.get());
    QObject::connect(m_stopButton.data(), &QPushButton::clicked, m_window.get(), [this] { stopProgressAction(); });
    layout->addWidget(m_titleField, 1);
    layout->addWidget(m_connectingIndicator, 2);
    layout->addWidget(m_stopButton);
}

void PCProgressBarWindowController::stopProgressAction()
{
    const auto delegate = m_progressDelegate.lock();
    if (!delegate || !delegate->answersStopProgress() || !m_stopQueue)
        return;
    PCProgressBarWindowController* sender = this;
    m_stopQueue->addOperation([delegate, sender] { delegate->stopProgress(sender); });
}

PCProgressIndicator* PCProgressBarWindowController::connectingIndicator() const
{
    return m_connectingIndicator.data();
}

QLabel* PCProgressBarWindowController::titleField() const
{
    return m_titleField.data();
}

QPushButton* PCProgressBarWindowController::stopButton() const
{
    return m_stopButton.data();
}
