#include "PCQUOVAPlayerSlider.h"

#include "NSImage_Utility.h"
#include "PCThreePartImage.h"

#include <QMouseEvent>
#include <QPainter>

PCQUOVAPlayerSlider::PCQUOVAPlayerSlider(QWidget* parent, Origin origin) : PCSlider(parent)
{
    m_bgLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_left"));
    m_bgMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_middle"));
    m_bgRightImage = imageNamed_2(QStringLiteral("bg_player_progress_right"));
    m_thumbLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_left"));
    m_thumbMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_middle"));
    m_thumbRightImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_right"));
    if (origin == Origin::Code)
        m_thumbImage = imageNamed_2(QStringLiteral("icon_progress_position"));
}

void PCQUOVAPlayerSlider::setCoverIndex(qint64 index)
{
    m_coverIndex = index;
    update();
}

void PCQUOVAPlayerSlider::setQuovaCount(qint64 count)
{
    m_quovaCount = count;
    update();
}

void PCQUOVAPlayerSlider::setShowThumbImage(bool show)
{
    m_showThumbImage = show;
    update();
}

QRectF PCQUOVAPlayerSlider::trackRect(const QSizeF& size)
{
    return QRectF(QPointF(0, 0), size).adjusted(InsetX, InsetY, -InsetX, -InsetY);
}

qreal PCQUOVAPlayerSlider::markerX(const QSizeF& size, qint64 coverIndex, qint64 quovaCount)
{
    const float segment = float(trackRect(size).width()) / float(quovaCount);
    return qreal(float(coverIndex) * segment + float(InsetX));
}

QList<PCQUOVAPlayerSlider::Piece> PCQUOVAPlayerSlider::backgroundPieces(const QSizeF& size, qint64 coverIndex,
                                                                        qint64 quovaCount)
{
    const QRectF r = trackRect(size);
    if (coverIndex == -1)
        return {{r, Art::BgLeft, Art::BgMiddle, Art::BgRight}};
    const qreal m = markerX(size, coverIndex, quovaCount);
    const QRectF marker(m, r.y(), MarkerWidth, r.height());
    if (coverIndex == 0)
        return {{marker, Art::LeftWhite, Art::MiddleWhite, Art::MiddleWhite},
                {QRectF(m + MarkerWidth, r.y(), r.width() - MarkerWidth, r.height()), Art::BgLeft, Art::BgMiddle,
                 Art::BgRight}};
    return {{QRectF(r.x(), r.y(), m - InsetX, r.height()), Art::BgLeft, Art::BgMiddle, Art::BgMiddle},
            {marker, Art::MiddleWhite, Art::MiddleWhite, Art::MiddleWhite},
            {QRectF(m + MarkerWidth, r.y(), r.width() - (m - InsetX) - MarkerWidth, r.height()), Art::BgMiddle,
             Art::BgMiddle, Art::BgRight}};
}

QList<PCQUOVAPlayerSlider::Piece> PCQUOVAPlayerSlider::progressPieces(const QSizeF& size, qint64 coverIndex,
                                                                      qint64 quovaCount, double value,
                                                                      bool showThumbImage)
{
    if (!showThumbImage)
        return {};
    const QRectF r = trackRect(size);
    QList<Piece> pieces{{QRectF(r.x(), r.y(), qreal(float(r.width()) * float(value)), r.height()), Art::ThumbMiddle,
                         Art::ThumbMiddle, Art::ThumbMiddle}};
    if (coverIndex != -1) {
        const qreal m = markerX(size, coverIndex, quovaCount);
        pieces.append({QRectF(m, r.y(), MarkerWidth, r.height()), coverIndex == 0 ? Art::LeftWhite : Art::MiddleWhite,
                       Art::MiddleWhite, Art::MiddleWhite});
    }
    return pieces;
}

QRectF PCQUOVAPlayerSlider::thumbRect(const QSizeF& size, const QSizeF& thumbSize, double value)
{
    // The knob's left edge at the played width, measured from the view's
    // left edge; its bottom 1.5 above the view's bottom.
    const qreal left = qreal(float(trackRect(size).width()) * float(value));
    return QRectF(QPointF(left, size.height() - KnobBottom - thumbSize.height()), thumbSize);
}

QImage PCQUOVAPlayerSlider::art(Art which) const
{
    switch (which) {
    case Art::BgLeft:
        return m_bgLeftImage;
    case Art::BgMiddle:
        return m_bgMiddleImage;
    case Art::BgRight:
        return m_bgRightImage;
    case Art::ThumbMiddle:
        return m_thumbMiddleImage;
    // The marker's artwork is looked up at every drawing.
    case Art::LeftWhite:
        return imageNamed_2(QStringLiteral("bg_player_progress_left_white"));
    case Art::MiddleWhite:
        return imageNamed_2(QStringLiteral("bg_player_progress_middle_white"));
    }
    return {};
}

void PCQUOVAPlayerSlider::drawPiece(QPainter& painter, const Piece& piece) const
{
    if (piece.frame.width() <= 0 || piece.frame.height() <= 0)
        return;
    if (piece.start == piece.middle && piece.middle == piece.end) {
        const QImage image = art(piece.middle);
        if (!image.isNull())
            painter.drawImage(piece.frame, image);
        return;
    }
    PCThreePartImage::draw(painter, piece.frame, art(piece.start), art(piece.middle), art(piece.end), false);
}

void PCQUOVAPlayerSlider::drawBackground(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    for (const Piece& piece : backgroundPieces(size(), m_coverIndex, m_quovaCount))
        drawPiece(painter, piece);
}

void PCQUOVAPlayerSlider::drawProgress(QPainter& painter)
{
    for (const Piece& piece : progressPieces(size(), m_coverIndex, m_quovaCount, doubleValue(), m_showThumbImage))
        drawPiece(painter, piece);
    if (m_isMouseOver && m_showThumbImage && !m_thumbImage.isNull())
        painter.drawImage(thumbRect(size(), m_thumbImage.size(), doubleValue()).topLeft(), m_thumbImage);
}

void PCQUOVAPlayerSlider::mousePressEvent(QMouseEvent* event)
{
    if (!m_showThumbImage)
        return;
    PCSlider::mousePressEvent(event);
}

void PCQUOVAPlayerSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A single-shot video's slider never moves, dragged or not.
    if (!m_showThumbImage || !(event->buttons() & Qt::LeftButton))
        return;
    PCSlider::mouseMoveEvent(event);
    m_isDraging = true;
}

void PCQUOVAPlayerSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_isDraging = false;
    PCSlider::mouseReleaseEvent(event);
}
