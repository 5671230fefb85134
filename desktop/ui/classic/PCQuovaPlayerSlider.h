#pragma once
// The highlight slider drawn from slices: the track's three parts in the
// bounds inset by 8 and 6, the played part from the three thumb parts over
// the value's share of that width, and, while the pointer is over it, a
// position marker at the played part's end. Made in code it has its marker
// image; laid out as a window's part it has none until one is set. The
// rectangles are pure functions, so that the drawing is checked without
// painting.
#include "PCQuovaSlider.h"

#include <QImage>

class PCQuovaPlayerSlider : public PCQuovaSlider
{
    Q_OBJECT
public:
    enum class Origin { Code, InterfaceFile };
    static constexpr qreal InsetX = 8;
    static constexpr qreal InsetY = 6;
    // The marker's bottom edge above the slider's bottom.
    static constexpr qreal MarkerBottom = 1.5;

    explicit PCQuovaPlayerSlider(QWidget* parent = nullptr, Origin origin = Origin::Code);

    bool isMouseOver() const { return m_isMouseOver; }
    void setIsMouseOver(bool over);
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

    // The track of a slider of that size.
    static QRectF trackRect(const QSizeF& size);
    // The played part of the track.
    static QRectF playedRect(const QSizeF& size, double value);
    // A marker of markerSize at the played part's end, its bottom edge
    // bottom above the slider's (y-up, as the slider lays it out), in Qt's
    // top-left coordinates.
    static QRectF markerRect(const QSizeF& size, const QSizeF& markerSize, double value, qreal bottom);
    // Whether the pointer's marker is drawn now.
    virtual bool drawsMarker() const;

protected:
    void drawBackground(QPainter& painter) override;
    void drawProgress(QPainter& painter) override;
    void drawPlayed(QPainter& painter);
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_bgLeftImage;
    QImage m_bgMiddleImage;
    QImage m_bgRightImage;
    QImage m_thumbLeftImage;
    QImage m_thumbMiddleImage;
    QImage m_thumbRightImage;
    QImage m_thumbImage;
    bool m_isMouseOver = false;
    bool m_isDraging = false;
};
