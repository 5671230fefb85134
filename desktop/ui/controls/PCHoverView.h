#pragma once
// A view that knows whether the mouse is over it and fills itself with its
// background colour ((240, 240, 240) without one). The hover colour is for
// subclasses (menu item views, the wizard's hover view) to draw.
#include <QColor>
#include <QWidget>

class PCHoverView : public QWidget
{
    Q_OBJECT
public:
    explicit PCHoverView(QWidget* parent = nullptr);

    bool isInside() const { return m_isInside; }
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor& colour) { m_hoverColor = colour; }
    // Invalid: (240, 240, 240).
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isInside = false;
    QColor m_hoverColor;
    QColor m_bgColor;
};
