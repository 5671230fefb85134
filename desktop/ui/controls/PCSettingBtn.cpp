#include "PCSettingBtn.h"

#include "NSImage_Utility.h"

#include <QPainter>

PCSettingBtn::PCSettingBtn(QWidget* parent)
    : PCTrackingButton(parent)
{
}

void PCSettingBtn::loadImage(int imageState)
{
    switch (imageState) {
    case PCImageStatePressed:
    case PCImageStateHover:
    case PCImageStateDisabled:
        buttonCellBackground(imageState);
        break;
    default:
        buttonCellBackground(PCImageStateNormal);
    }
}

void PCSettingBtn::buttonCellBackground(int imageState)
{
    QString name = QStringLiteral("settings_normal");
    if (imageState == PCImageStatePressed || imageState == PCImageStateHover)
        name = QStringLiteral("settings_hover");
    else if (imageState == PCImageStateDisabled)
        name = QStringLiteral("settings_disable");
    m_cell.setImage(imageNamed_2(name));
    repaint();
}

void PCSettingBtn::buttonEvent(PCButtonEvent event)
{
    if (const auto state =
            PCButtonImageState::next(PCButtonImageState::SettingBtn, event, isEnabled(), controlState()))
        loadImage(*state);
}

void PCSettingBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.drawWithFrame(painter, rect());
}
