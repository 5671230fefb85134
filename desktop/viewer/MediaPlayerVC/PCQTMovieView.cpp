#include "PCQTMovieView.h"

#include "QVMoviePlayerPort.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVideoWidget>

PCQTMovieView::PCQTMovieView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("movieView"));
    setMouseTracking(true);
}

PCQTMovieView::~PCQTMovieView()
{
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
        if (auto* video = qobject_cast<QVideoWidget*>(picture))
            video->setAspectRatioMode(m_preservesAspectRatio ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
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
    if (auto* video = qobject_cast<QVideoWidget*>(m_picture.data()))
        video->setAspectRatioMode(preserves ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
}

void PCQTMovieView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_delegate)
        m_delegate->movieViewDoubleClicked(this);
    event->accept();
}

void PCQTMovieView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_delegate)
        m_delegate->movieViewMouseMoved(this);
    QWidget::mouseMoveEvent(event);
}

void PCQTMovieView::enterEvent(QEnterEvent* event)
{
    if (m_delegate)
        m_delegate->movieViewMouseEntered(this);
    QWidget::enterEvent(event);
}

void PCQTMovieView::leaveEvent(QEvent* event)
{
    if (m_delegate)
        m_delegate->movieViewMouseExited(this);
    QWidget::leaveEvent(event);
}

void PCQTMovieView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePicture();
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
