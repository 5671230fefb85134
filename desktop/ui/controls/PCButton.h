#pragma once
// The push button drawn from three slices that swap with the pointer: hover
// while it is over the button, pressed on a press, normal after a release
// or when it leaves. A disabled button ignores the pointer but shows the
// disabled slices when pressed; enabling or disabling it in code keeps the
// slices it has until the next mouse event.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCButton(QWidget* parent = nullptr);

    PCButtonCell& cell() { return m_cell; }
    const PCButtonCell& cell() const { return m_cell; }

    // 0 pressed, 1 hover, 3 disabled; any other value is normal.
    void loadImage(int imageState);
    void buttonCellBackground(int imageState);

    QSize sizeHint() const override;

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCButtonCell m_cell;
};
