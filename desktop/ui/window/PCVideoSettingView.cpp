#include "PCVideoSettingView.h"

#include "OBLLocalization.h"
#include "PCComboButton.h"
#include "PCSettings.h"
#include "PCStdCheckBox.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

PCVideoSettingView::PCVideoSettingView(QWidget* parent)
    : QWidget(parent)
    , m_fullscreenChck(new PCStdCheckBox(this))
    , m_ratioField(new QLabel(this))
    , m_ratioComboButn(new PCComboButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fullscreenChck);
    layout->addWidget(m_ratioField);
    layout->addWidget(m_ratioComboButn);
    layout->addStretch();
    awakeFromNib();
}

void PCVideoSettingView::awakeFromNib()
{
    m_fullscreenChck->setTitle(OBLLocalization::localizedString(QStringLiteral("SETTING_VIDEO_FULL")),
                               QApplication::font());
    m_fullscreenChck->setState(PCSettings::videoFullscreen() ? 1 : 0);
    m_ratioField->setText(OBLLocalization::localizedString(QStringLiteral("SETTING_VIDEO_RATIO")));
    m_ratioField->setStyleSheet(QStringLiteral("color: black;"));
    m_ratioComboButn->addItemWithObjectValue(OBLLocalization::localizedString(QStringLiteral("SETTING_VIDEO_RATIO_0")));
    m_ratioComboButn->addItemWithObjectValue(OBLLocalization::localizedString(QStringLiteral("SETTING_VIDEO_RATIO_3")));
    m_ratioComboButn->selectItemAtIndex(PCSettings::videoPlaybackRatio());
    m_ratioComboButn->setAction([this](PCComboButton*) { ratio(); }, this);
    connect(m_fullscreenChck, &QAbstractButton::clicked, this, [this] { fullscreen(); });
}

void PCVideoSettingView::fullscreen()
{
    m_fullscreenChck->setState(m_fullscreenChck->state());
    PCSettings::setVideoFullscreen(m_fullscreenChck->state() != 0);
}

void PCVideoSettingView::ratio()
{
    PCSettings::setVideoPlaybackRatio(static_cast<int>(m_ratioComboButn->indexOfSelectedItem()));
}
