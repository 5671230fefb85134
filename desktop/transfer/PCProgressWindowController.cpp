#include "PCProgressWindowController.h"

#include "OBLLocalization.h"
#include "PCProgressIndicator.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

PCProgressWindowController::PCProgressWindowController() = default;

PCProgressWindowController::~PCProgressWindowController() = default;

std::unique_ptr<QWidget> PCProgressWindowController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    widget->resize(400, 120);
    m_titleField = new QLabel(widget.get());
    m_titleField->setGeometry(20, 12, 360, 20);
    m_progreeIndicator = new PCProgressIndicator(widget.get());
    m_progreeIndicator->setGeometry(20, 44, 310, 8);
    m_progressField = new QLabel(widget.get());
    m_progressField->setGeometry(340, 38, 44, 20);
    m_infoField = new QLabel(widget.get());
    m_infoField->setGeometry(20, 62, 360, 20);
    m_cancelButn = new QPushButton(widget.get());
    m_cancelButn->setGeometry(300, 86, 84, 26);
    connect(m_cancelButn, &QPushButton::clicked, this, &PCProgressWindowController::cancel);
    return widget;
}

void PCProgressWindowController::viewDidLoad()
{
    m_progreeIndicator->setBackgroundImage(PCProgressIndicator::imageNamed(QStringLiteral("bg_player_progress")));
    m_progreeIndicator->setProgressImage(PCProgressIndicator::imageNamed(QStringLiteral("bg_player_thumb")));
    m_progreeIndicator->update();
    for (QLabel* field : {m_infoField.data(), m_progressField.data(), m_titleField.data()})
        field->setStyleSheet(QStringLiteral("color: black"));
    m_progressField->setText(QString());
    m_titleField->setText(m_title);
    m_cancelButn->setText(OBLLocalization::localizedString(QStringLiteral("Cancel")));
    m_cancelButn->setVisible(m_isCanCancel);
}

void PCProgressWindowController::cancel()
{
    const auto delegate = m_cancelDelegate.lock();
    if (delegate && delegate->answersCancelProcessing())
        delegate->cancelProcessing();
}

void PCProgressWindowController::setProgree(double value)
{
    view();
    m_progreeIndicator->setDoubleValue(value);
    m_progressField->setText(QStringLiteral("%1%").arg(int(value * 100)));
}

void PCProgressWindowController::setProgreeInfo(const QString& info)
{
    view();
    m_infoField->setText(info);
}

PCProgressIndicator* PCProgressWindowController::progreeIndicator()
{
    view();
    return m_progreeIndicator;
}

QLabel* PCProgressWindowController::titleField()
{
    view();
    return m_titleField;
}

QLabel* PCProgressWindowController::infoField()
{
    view();
    return m_infoField;
}

QLabel* PCProgressWindowController::progressField()
{
    view();
    return m_progressField;
}

QPushButton* PCProgressWindowController::cancelButn()
{
    view();
    return m_cancelButn;
}
