#include "PCGeneralSettingView.h"

#include "OBLLocalization.h"
#include "PCSettings.h"
#include "PCStdCheckBox.h"

#include <QApplication>
#include <QVBoxLayout>

PCGeneralSettingView::PCGeneralSettingView(QWidget* parent)
    : QWidget(parent), m_showWizardChck(new PCStdCheckBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_showWizardChck);
    layout->addStretch();
    awakeFromNib();
}

void PCGeneralSettingView::awakeFromNib()
{
    m_showWizardChck->setTitle(
        OBLLocalization::localizedString(QStringLiteral("SETTING_SHOWGETSTART")).arg(QStringLiteral("Orbilo")),
        QApplication::font());
    m_showWizardChck->setState(PCSettings::isShowWizard() ? 1 : 0);
    connect(m_showWizardChck, &QAbstractButton::clicked, this, [this] { showWizard(); });
}

void PCGeneralSettingView::showWizard()
{
    m_showWizardChck->setState(m_showWizardChck->state());
    PCSettings::setShowWizard(m_showWizardChck->state() == 1);
}
