#include "PCProgressViewController.h"

#include "OBLLocalization.h"
#include "PCProgressIndicator.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

PCProgressViewController::PCProgressViewController() = default;

PCProgressViewController::~PCProgressViewController() = default;

std::unique_ptr<QWidget> PCProgressViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(300, 60);
    m_titleField = new QLabel(widget.get());
    m_titleField->setGeometry(10, 8, 280, 18);
    m_connectingIndicator = new PCProgressIndicator(widget.get());
    m_connectingIndicator->setGeometry(10, 34, 200, 8);
    m_stopButton = new QPushButton(widget.get());
    m_stopButton->setGeometry(220, 26, 70, 24);
    m_stopButton->setText(OBLLocalization::localizedString(QStringLiteral("Files_Conflict_Button_Stop")));
    connect(m_stopButton, &QPushButton::clicked, this, &PCProgressViewController::stopProgressAction);
    return widget;
}

void PCProgressViewController::viewDidLoad()
{
    m_titleField->setStyleSheet(QStringLiteral("color: black"));
    m_connectingIndicator->setBackgroundImage(PCProgressIndicator::imageNamed(QStringLiteral("updateProgressBarBG")));
    m_connectingIndicator->setProgressImage(PCProgressIndicator::imageNamed(QStringLiteral("updateProgressBar")));
    m_connectingIndicator->setHidden(false);
}

PCProgressIndicator* PCProgressViewController::connectingIndicator()
{
    view();
    return m_connectingIndicator;
}

QLabel* PCProgressViewController::titleField()
{
    view();
    return m_titleField;
}

QPushButton* PCProgressViewController::stopButton()
{
    view();
    return m_stopButton;
}

void PCProgressViewController::stopProgressAction()
{
    const auto delegate = progressDelegate();
    if (delegate && delegate->answersStopProgress())
        delegate->stopProgress(this);
}
