#pragma once
// A borderless window around a view, with an arrow pointing at a point of
// another window (a tip bubble). runModal() shows it as a child window of
// the given parent, fading in; a mouse press outside it, Esc or Return
// closes it.
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class PCPopupMouseEnteredWindow : public QWidget
{
    Q_OBJECT
public:
    // Where the window lies as seen from the point.
    enum Side : int { SideLeft = 0, SideBottom = 1, SideRight = 2, SideTop = 3 };

    // point: in window's coordinates; distance: from the point to the arrow's tip.
    PCPopupMouseEnteredWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance);
    ~PCPopupMouseEnteredWindow() override;

    void setBorderColor(const QColor& color) { m_borderColor = color; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    void setViewMargin(qreal margin) { m_viewMargin = margin; }
    void setHasShadow(bool value) { m_hasShadow = value; }
    void setBorderWidth(qreal width) { m_borderWidth = width; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    void setHasArrow(bool value) { m_hasArrow = value; }
    void setArrowBaseWidth(qreal width) { m_arrowBaseWidth = width; }
    void setArrowHeight(qreal height) { m_arrowHeight = height; }
    void setAlphaValue(qreal alpha) { m_alpha = alpha; }

    QWidget* contentView() const { return m_view; }
    int side() const { return m_side; }

    // Main thread: lays the window out around its view and shows it over parent.
    void runModal(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_attachedWindow;
    QPoint m_point;
    int m_side = SideTop;
    qreal m_distance = 0;
    QColor m_borderColor = Qt::black;
    QColor m_backgroundColor = Qt::white;
    qreal m_viewMargin = 0;
    bool m_hasShadow = false;
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 0;
    bool m_hasArrow = true;
    qreal m_arrowBaseWidth = 20;
    qreal m_arrowHeight = 16;
    qreal m_alpha = 1.0;
};
