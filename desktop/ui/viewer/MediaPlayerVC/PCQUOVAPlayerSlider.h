#pragma once
// The highlight-video slider: its track cut into one segment per shot, the
// cover shot marked by a white bar 5 wide, the played part filled and a
// position knob over it. With showThumbImage off (a single-shot video) only
// the track and the marker are drawn and the slider takes no clicks. The
// rectangles are pure functions of the size and the state, so that the
// drawing is checked without painting.
#include "PCSlider.h"

#include <QImage>
#include <QList>
#include <QRectF>

class PCQUOVAPlayerSlider : public PCSlider
{
    Q_OBJECT
public:
    // Where the slider comes from: made in code it has its position knob,
    // laid out as the player's own part (the interface file) it has none.
    enum class Origin { Code, InterfaceFile };

    // Which artwork a piece is drawn with.
    enum class Art { BgLeft, BgMiddle, BgRight, LeftWhite, MiddleWhite, ThumbMiddle };
    // One stretch drawn left to right: start cap, middle, end cap (the three
    // the same for a single stretched image).
    struct Piece
    {
        QRectF frame;
        Art start;
        Art middle;
        Art end;
        bool operator==(const Piece&) const = default;
    };

    static constexpr qreal InsetX = 8;
    static constexpr qreal InsetY = 6;
    static constexpr qreal MarkerWidth = 5;
    // The knob's bottom edge above the slider's bottom.
    static constexpr qreal KnobBottom = 1.5;

    explicit PCQUOVAPlayerSlider(QWidget* parent = nullptr, Origin origin = Origin::Code);

    void setCoverIndex(qint64 index);
    qint64 coverIndex() const { return m_coverIndex; }
    void setQuovaCount(qint64 count);
    qint64 quovaCount() const { return m_quovaCount; }
    void setShowThumbImage(bool show);
    bool showThumbImage() const { return m_showThumbImage; }
    bool isMouseOver() const { return m_isMouseOver; }
    bool isDraging() const { return m_isDraging; }

    QImage bgLeftImage() const { return m_bgLeftImage; }
    void setBgLeftImage(const QImage& image) { m_bgLeftImage = image; update(); }
    QImage bgMiddleImage() const { return m_bgMiddleImage; }
    void setBgMiddleImage(const QImage& image) { m_bgMiddleImage = image; update(); }
    QImage bgRightImage() const { return m_bgRightImage; }
    void setBgRightImage(const QImage& image) { m_bgRightImage = image; update(); }
    QImage thumbLeftImage() const { return m_thumbLeftImage; }
    void setThumbLeftImage(const QImage& image) { m_thumbLeftImage = image; update(); }
    QImage thumbMiddleImage() const { return m_thumbMiddleImage; }
    void setThumbMiddleImage(const QImage& image) { m_thumbMiddleImage = image; update(); }
    QImage thumbRightImage() const { return m_thumbRightImage; }
    void setThumbRightImage(const QImage& image) { m_thumbRightImage = image; update(); }
    QImage thumbImage() const { return m_thumbImage; }
    void setThumbImage(const QImage& image) { m_thumbImage = image; update(); }

    // The track of a slider of that size: bounds inset by 8 and 6.
    static QRectF trackRect(const QSizeF& size);
    // coverIndex × (track width / count) + 8.
    static qreal markerX(const QSizeF& size, qint64 coverIndex, qint64 quovaCount);
    // What drawBackground draws, in order.
    static QList<Piece> backgroundPieces(const QSizeF& size, qint64 coverIndex, qint64 quovaCount);
    // What drawProgress draws before the knob (nothing with the thumb off).
    static QList<Piece> progressPieces(const QSizeF& size, qint64 coverIndex, qint64 quovaCount, double value,
                                       bool showThumbImage);
    // The knob's frame for a knob of that size; top-left pixel coordinates.
    static QRectF thumbRect(const QSizeF& size, const QSizeF& thumbSize, double value);

protected:
    void drawBackground(QPainter& painter) override;
    void drawProgress(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawPiece(QPainter& painter, const Piece& piece) const;
    QImage art(Art which) const;

    QImage m_bgLeftImage;
    QImage m_bgMiddleImage;
    QImage m_bgRightImage;
    QImage m_thumbLeftImage;
    QImage m_thumbMiddleImage;
    QImage m_thumbRightImage;
    QImage m_thumbImage;
    bool m_isMouseOver = true;
    bool m_isDraging = false;
    qint64 m_coverIndex = -1;
    qint64 m_quovaCount = 0;
    bool m_showThumbImage = true;
};
