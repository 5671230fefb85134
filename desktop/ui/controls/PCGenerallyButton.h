#pragma once
// The pages' ordinary push button (OK, Cancel, Stop, Sync...): a three-slice
// button whose title is black, grey while disabled. A title wider than the
// button becomes its tool tip; with auto-resize on, the button grows to fit
// the title instead (never shrinks), keeping its left edge, centre or right
// edge by autoResizeAlign.
#include "PCButton.h"
#include "PCTextColours.h"

class PCGenerallyButton : public PCButton
{
    Q_OBJECT
public:
    explicit PCGenerallyButton(QWidget* parent = nullptr);

    bool isAutoResize() const { return m_isAutoResize; }
    void setIsAutoResize(bool value) { m_isAutoResize = value; }
    // 0 keep the left edge, 1 the centre, 2 the right edge.
    int autoResizeAlign() const { return m_autoResizeAlign; }
    void setAutoResizeAlign(int value) { m_autoResizeAlign = value; }

    void setTitle(const QString& title);
    QString title() const { return text(); }
    PCAttributedTitle normalString() const { return m_normalString; }
    PCAttributedTitle disableString() const { return m_disableString; }

    static QColor disabledTitleColor() { return PCTextColours::disabled(); }

protected:
    void buttonEvent(PCButtonEvent event) override;

private:
    bool m_isAutoResize = false;
    int m_autoResizeAlign = 0;
    PCAttributedTitle m_normalString;
    PCAttributedTitle m_disableString;
};
