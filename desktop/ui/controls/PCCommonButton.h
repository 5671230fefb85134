#pragma once
// The firmware windows' delete and close button: a toggle button drawn from
// one set of slices, and another set while disabled. Its black title turns
// white while disabled.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCCommonButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCCommonButton(QWidget* parent = nullptr);

    PCCommonButtonCell& cell() { return m_cell; }
    const PCCommonButtonCell& cell() const { return m_cell; }

    void setTitle(const QString& title);
    PCAttributedTitle normalString() const { return m_normalString; }
    PCAttributedTitle disableString() const { return m_disableString; }
    // 3 disabled; every other state shows the same slices.
    void loadImage(int imageState);

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCCommonButtonCell m_cell;
    PCAttributedTitle m_normalString;
    PCAttributedTitle m_disableString;
};
