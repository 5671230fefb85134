#pragma once
// A frameless top-level window around a view, beside a point of another
// window, on a chosen side and at a chosen distance, painting a square
// background with an optional arrow towards the point; a mask gives the
// window that shape, so no see-through corner is left to a compositor that
// may not be there (the corner radius is kept but not drawn). It stands in
// for the platform's attached pop-up window; the pop-ups derive from it and
// add how they are shown and dismissed.
//
// While shown it watches the application's input through an event filter
// (installMonitor), which goes at close and at destruction.
#include <QColor>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QPointer>
#include <QWidget>

#include <optional>

class OBLAttachedWindow : public QWidget
{
    Q_OBJECT
public:
    // Where the window lies as seen from the point.
    enum Side : int { SideLeft = 0, SideBottom = 1, SideRight = 2, SideTop = 3 };

    // point: in window's coordinates; distance: from the point to the arrow's tip.
    OBLAttachedWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance);
    ~OBLAttachedWindow() override;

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
    // The window the pop-up was shown over.
    QWidget* parentWindow() const { return m_parentWindow; }
    // Whether the event filter is installed.
    bool hasEventMonitor() const { return m_monitoring; }

protected:
    // Lays the window out around its view and shows it over parent, fading
    // in; activate makes it the active window (else it never takes focus).
    void showAttached(QWidget* parent, bool activate);
    void installMonitor();
    void removeMonitor();

    // What the filter decides for a press (left or right button) and for a
    // key press; true consumes the event. The default: a press outside
    // closes and is consumed, one inside passes on; Escape or Return closes
    // and passes on.
    virtual bool monitorMousePress(bool inside);
    virtual bool monitorKeyPress(int key);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The bubble in the window's coordinates: its body and its arrow (empty without one).
    struct Outline
    {
        QRectF body;
        QPolygonF arrow;
    };
    Outline outline() const;
    void layOut();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_attachedWindow;
    QPointer<QWidget> m_parentWindow;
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
    bool m_monitoring = false;
    // A press or key press is seen once per receiver it travels through.
    std::optional<quint64> m_lastPress;
    const QEvent* m_lastKey = nullptr;
};
