#pragma once
// The firmware windows' repair or upgrade action: a toggle button whose
// white title reads its hover form while on, drawn from one set of slices
// and another while disabled. Its looks follow its enabled flag and state,
// not the pointer.
#include "PCButtonCell.h"
#include "PCTrackingButton.h"

class PCHoverCommonButton : public PCTrackingButton
{
    Q_OBJECT
public:
    explicit PCHoverCommonButton(QWidget* parent = nullptr);

    PCHoverCommonButtonCell& cell() { return m_cell; }
    const PCHoverCommonButtonCell& cell() const { return m_cell; }

    void setTitle(const QString& title);
    PCAttributedTitle normalString() const { return m_normalString; }
    PCAttributedTitle hoverString() const { return m_hoverString; }
    // 0 off, 1 on, -1 mixed.
    void setState(int state);
    void loadImage(int imageState);
    void refersh();

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCHoverCommonButtonCell m_cell;
    PCAttributedTitle m_normalString;
    PCAttributedTitle m_hoverString;
};
