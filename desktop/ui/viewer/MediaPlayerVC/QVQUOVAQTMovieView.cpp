#include "QVQUOVAQTMovieView.h"

#include "QVMoviePlayerPort.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

QVQUOVAQTMovieView::QVQUOVAQTMovieView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QVQUOVAQTMovieView::~QVQUOVAQTMovieView()
{
    // The picture belongs to its port: give it back rather than delete it.
    setMovie(nullptr);
}

QVMoviePlayerPort* QVQUOVAQTMovieView::movie() const
{
    return m_movie;
}

void QVQUOVAQTMovieView::setMovie(QVMoviePlayerPort* movie)
{
    if (m_picture && m_picture->parent() == this) {
        m_picture->hide();
        m_picture->setParent(nullptr);
    }
    m_movie = movie;
    m_picture = movie ? movie->videoWidget() : nullptr;
    if (m_picture) {
        m_picture->setParent(this);
        m_picture->setFocusPolicy(Qt::NoFocus);
        m_picture->setContextMenuPolicy(Qt::NoContextMenu);
        setPreservesAspectRatio(m_preservesAspectRatio);
        placePicture();
        m_picture->show();
    }
    update();
}

void QVQUOVAQTMovieView::setFillColor(const QColor& color)
{
    m_fillColor = color;
    update();
}

void QVQUOVAQTMovieView::setPreservesAspectRatio(bool preserves)
{
    m_preservesAspectRatio = preserves;
    // A video widget's own property; a port may draw into any widget.
    if (m_picture && m_picture->metaObject()->indexOfProperty("aspectRatioMode") >= 0)
        m_picture->setProperty("aspectRatioMode", int(preserves ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio));
}

void QVQUOVAQTMovieView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_fillColor);
}

void QVQUOVAQTMovieView::resizeEvent(QResizeEvent*)
{
    placePicture();
}

void QVQUOVAQTMovieView::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

void QVQUOVAQTMovieView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void QVQUOVAQTMovieView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void QVQUOVAQTMovieView::placePicture()
{
    if (m_picture)
        m_picture->setGeometry(rect());
}
