#pragma once
// A hover button with the standard button artwork and a black title; with
// auto-resize on, a title change widens the button to fit (never narrower),
// keeping its left edge, centre or right edge by autoResizeAlign.
#include "PCHoverButton.h"

class PCStdButton : public PCHoverButton
{
    Q_OBJECT
public:
    explicit PCStdButton(QWidget* parent = nullptr);

    bool isAutoResize() const { return m_isAutoResize; }
    void setIsAutoResize(bool value) { m_isAutoResize = value; }
    int autoResizeAlign() const { return m_autoResizeAlign; }
    void setAutoResizeAlign(int value) { m_autoResizeAlign = value; }

    void setTitle(const QString& title);
    PCAttributedTitle attributedTitle() const { return m_title; }

protected:
    PCAttributedTitle shownTitle() const override { return m_title; }

private:
    bool m_isAutoResize = false;
    int m_autoResizeAlign = 0;
    PCAttributedTitle m_title;
};
