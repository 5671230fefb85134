#include "PCQTMovieView.h"

#include "QVMoviePlayerPort.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

PCQTMovieView::PCQTMovieView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("movieView"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

PCQTMovieView::~PCQTMovieView()
{
    m_delegate = nullptr;
    // The picture belongs to its movie, which may outlive the view.
    setMovie(nullptr);
}

void PCQTMovieView::setMovie(QVMoviePlayerPort* movie)
{
    if (m_picture && m_picture->parent() == this) {
        m_picture->hide();
        m_picture->setParent(nullptr);
    }
    m_picture = nullptr;
    m_movie = movie;
    if (QWidget* picture = movie ? movie->videoWidget() : nullptr) {
        m_picture = picture;
        // Its pointer events are left to the view (the picture takes none).
        picture->setParent(this);
        picture->setMouseTracking(true);
        picture->setFocusPolicy(Qt::NoFocus);
        picture->setContextMenuPolicy(Qt::NoContextMenu);
        setPreservesAspectRatio(m_preservesAspectRatio);
        placePicture();
        picture->show();
    }
    update();
}

void PCQTMovieView::setFillColor(const QColor& color)
{
    m_fillColor = color;
    update();
}

void PCQTMovieView::setPreservesAspectRatio(bool preserves)
{
    m_preservesAspectRatio = preserves;
    // A video widget's own property; a port may draw into any widget that has it.
    if (m_picture && m_picture->metaObject()->indexOfProperty("aspectRatioMode") >= 0)
        m_picture->setProperty("aspectRatioMode", int(preserves ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio));
}

void PCQTMovieView::mousePressEvent(QMouseEvent* event)
{
    // A single click stays here: it must not reach the picture's handling.
    event->accept();
}

void PCQTMovieView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_delegate)
        m_delegate->movieViewDoubleClicked(this);
    event->accept();
}

void PCQTMovieView::mouseMoveEvent(QMouseEvent* event)
{
    // Where the pointer is now, not where the event was made.
    if (!rect().contains(mapFromGlobal(QCursor::pos())) && !rect().contains(event->position().toPoint()))
        return;
    if (m_delegate && m_delegate->answers(PCQTMovieViewDelegate::Method::movieViewMouseMoved)) {
        m_delegate->movieViewMouseMoved(this, event);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PCQTMovieView::enterEvent(QEnterEvent* event)
{
    mouseEntered(event);
    QWidget::enterEvent(event);
}

void PCQTMovieView::leaveEvent(QEvent* event)
{
    mouseExited(event);
    QWidget::leaveEvent(event);
}

void PCQTMovieView::mouseEntered(QEvent* event)
{
    if (m_delegate && m_delegate->answers(PCQTMovieViewDelegate::Method::movieViewMouseEntered))
        m_delegate->movieViewMouseEntered(this, event);
}

void PCQTMovieView::mouseExited(QEvent* event)
{
    if (m_delegate && m_delegate->answers(PCQTMovieViewDelegate::Method::movieViewMouseExited))
        m_delegate->movieViewMouseExited(this, event);
}

void PCQTMovieView::updateTrackingAreas()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        mouseEntered(nullptr);
    else
        mouseExited(nullptr);
}

void PCQTMovieView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void PCQTMovieView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void PCQTMovieView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTrackingAreas();
}

void PCQTMovieView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePicture();
    if (isVisible())
        updateTrackingAreas();
}

void PCQTMovieView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fillColor);
}

void PCQTMovieView::placePicture()
{
    if (m_picture)
        m_picture->setGeometry(rect());
}
