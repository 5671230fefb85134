#pragma once
// The settings page's image button (one per category): the hover artwork
// while the pointer is over it or presses it, the normal one otherwise. The
// disabled artwork shows only when asked for with loadImage(3).
#include "PCSettingBtnCell.h"
#include "PCTrackingButton.h"

class PCSettingBtn : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCSettingBtn(QWidget* parent = nullptr);

    PCSettingBtnCell& cell() { return m_cell; }
    const PCSettingBtnCell& cell() const { return m_cell; }

    // 0 pressed, 1 hover, 3 disabled; any other value is normal.
    void loadImage(int imageState);
    void buttonCellBackground(int imageState);

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCSettingBtnCell m_cell;
};
