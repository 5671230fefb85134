#include "PCCDRipperSettingView.h"

#include "PCSettings.h"

#include <QCheckBox>
#include <QVBoxLayout>

PCCDRipperSettingView::PCCDRipperSettingView(QWidget* parent) : QWidget(parent), m_gracenoteCheckBox(new QCheckBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_gracenoteCheckBox);
}

void PCCDRipperSettingView::activate()
{
    m_gracenoteCheckBox->setChecked(PCSettings::useGracenoteDatabase());
}
