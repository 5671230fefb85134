#include "OBLAttachedWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPropertyAnimation>
#include <QRegion>
#include <QResizeEvent>
#include <QWindow>

OBLAttachedWindow::OBLAttachedWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      m_view(view),
      m_attachedWindow(window),
      m_point(point),
      m_side(side),
      m_distance(distance)
{
    // Opaque, and shaped by a mask rather than by see-through pixels:
    // without a compositor those are drawn black.
    setAttribute(Qt::WA_DeleteOnClose);
    if (view)
        view->setParent(this);
}

OBLAttachedWindow::~OBLAttachedWindow()
{
    removeMonitor();
}

void OBLAttachedWindow::layOut()
{
    const int margin = int(m_viewMargin + m_borderWidth);
    const int arrow = m_hasArrow ? int(m_arrowHeight) : 0;
    const QSize content = m_view ? m_view->size() : QSize();
    QSize whole(content.width() + 2 * margin, content.height() + 2 * margin);
    QPoint viewAt(margin, margin);
    if (m_side == SideLeft || m_side == SideRight)
        whole.rwidth() += arrow;
    else
        whole.rheight() += arrow;
    if (m_side == SideRight)
        viewAt.rx() += arrow;
    if (m_side == SideBottom)
        viewAt.ry() += arrow;
    if (m_view)
        m_view->move(viewAt);
    resize(whole);

    // A top-level window is placed in screen coordinates.
    const QPoint tip = m_attachedWindow ? m_attachedWindow->mapToGlobal(m_point) : m_point;
    const int gap = int(m_distance);
    switch (m_side) {
    case SideLeft:
        move(tip.x() - gap - whole.width(), tip.y() - whole.height() / 2);
        break;
    case SideRight:
        move(tip.x() + gap, tip.y() - whole.height() / 2);
        break;
    case SideBottom:
        move(tip.x() - whole.width() / 2, tip.y() + gap);
        break;
    default:
        move(tip.x() - whole.width() / 2, tip.y() - gap - whole.height());
        break;
    }
}

void OBLAttachedWindow::showAttached(QWidget* parent, bool activate)
{
    m_parentWindow = parent;
    // A tool-tip window is never activated; a tool window is, and stays
    // above its parent.
    const Qt::WindowFlags kind = activate ? Qt::Tool : Qt::ToolTip;
    setParent(parent ? parent->window() : nullptr, kind | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    layOut();
    setWindowOpacity(m_alpha);
    show();
    if (activate) {
        raise();
        activateWindow();
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(400);
    fade->setStartValue(m_alpha);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OBLAttachedWindow::installMonitor()
{
    removeMonitor();
    qApp->installEventFilter(this);
    m_monitoring = true;
}

void OBLAttachedWindow::removeMonitor()
{
    if (m_monitoring && qApp)
        qApp->removeEventFilter(this);
    m_monitoring = false;
}

bool OBLAttachedWindow::monitorMousePress(bool inside)
{
    if (inside)
        return false;
    close();
    return true;
}

bool OBLAttachedWindow::monitorKeyPress(int key)
{
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        close();
    return false;
}

bool OBLAttachedWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden with its parent (minimised, say), it lets everything pass.
    if (!isVisible())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // A press from the window system reaches its window before the
        // widget (a copy of it, with the same time stamp); one sent to a
        // widget only reaches the widget. Each press is decided once, where
        // it is first seen, so a consumed press never reaches the widget.
        const auto* press = static_cast<QMouseEvent*>(event);
        bool inside = false;
        if (watched->isWindowType())
            inside = watched == windowHandle();
        else if (watched->isWidgetType())
            inside = static_cast<QWidget*>(watched)->window() == this;
        else
            return false;
        if (m_lastPress && *m_lastPress == press->timestamp())
            return false;
        m_lastPress = press->timestamp();
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            return monitorMousePress(inside);
    } else if (event->type() == QEvent::KeyPress && event != m_lastKey) {
        m_lastKey = event;
        return monitorKeyPress(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

void OBLAttachedWindow::closeEvent(QCloseEvent* event)
{
    removeMonitor();
    QWidget::closeEvent(event);
}

OBLAttachedWindow::Outline OBLAttachedWindow::outline() const
{
    const qreal arrow = m_hasArrow ? m_arrowHeight : 0;
    Outline shape{QRectF(rect()), {}};
    QPointF base1, base2, tip;
    const qreal half = m_arrowBaseWidth / 2;
    QRectF& body = shape.body;
    switch (m_side) {
    case SideLeft: // the arrow on the right edge
        body.setRight(body.right() - arrow);
        tip = {qreal(width()), body.center().y()};
        base1 = {body.right(), tip.y() - half};
        base2 = {body.right(), tip.y() + half};
        break;
    case SideRight:
        body.setLeft(body.left() + arrow);
        tip = {0, body.center().y()};
        base1 = {body.left(), tip.y() - half};
        base2 = {body.left(), tip.y() + half};
        break;
    case SideBottom:
        body.setTop(body.top() + arrow);
        tip = {body.center().x(), 0};
        base1 = {tip.x() - half, body.top()};
        base2 = {tip.x() + half, body.top()};
        break;
    default: // above the point: the arrow on the bottom edge
        body.setBottom(body.bottom() - arrow);
        tip = {body.center().x(), qreal(height())};
        base1 = {tip.x() - half, body.bottom()};
        base2 = {tip.x() + half, body.bottom()};
        break;
    }
    if (m_hasArrow)
        shape.arrow = QPolygonF({base1, tip, base2});
    return shape;
}

void OBLAttachedWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window takes the bubble's shape: its square body and the arrow.
    const Outline shape = outline();
    QRegion region(shape.body.toAlignedRect());
    if (!shape.arrow.isEmpty())
        region += QRegion(shape.arrow.toPolygon());
    setMask(region);
}

void OBLAttachedWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Square corners: a rounded one would leave the window's own corner
    // showing outside it, as nothing behind a window shows through.
    const Outline shape = outline();
    // The mask keeps only the body and the arrow of this.
    painter.fillRect(rect(), m_backgroundColor);
    if (m_borderWidth > 0) {
        // Inside the window, so that the mask keeps the whole line.
        const qreal inset = m_borderWidth / 2;
        QPainterPath border;
        border.addRect(shape.body.adjusted(inset, inset, -inset, -inset));
        if (!shape.arrow.isEmpty()) {
            QPainterPath arrowPath;
            arrowPath.addPolygon(shape.arrow);
            arrowPath.closeSubpath();
            border = border.united(arrowPath);
        }
        painter.strokePath(border, QPen(m_borderColor, m_borderWidth));
    }
}
