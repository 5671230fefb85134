#include "PCAudioSettingView.h"

#include "PCSettings.h"

#include <QCheckBox>
#include <QVBoxLayout>

PCAudioSettingView::PCAudioSettingView(QWidget* parent) : QWidget(parent), m_gracenoteCheckBox(new QCheckBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_gracenoteCheckBox);
}

void PCAudioSettingView::activate()
{
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
}
