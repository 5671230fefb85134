#pragma once
// The media player's position slider: a three-slice track, the filled part
// drawn with the middle thumb slice, and a knob at the end of the filled
// part. The knob is always drawn. The slider sets no cursor of its own.
#include "PCSlider.h"

#include <QImage>

class PCPlayerSlider : public PCSlider
{
    Q_OBJECT
public:
    // With the shipped track, fill and knob images.
    explicit PCPlayerSlider(QWidget* parent = nullptr);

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

    // Kept for the highlight-video slider and its callers; not read here.
    qint64 coverIndex() const { return m_coverIndex; }
    void setCoverIndex(qint64 index) { m_coverIndex = index; }

protected:
    void drawBackground(QPainter& painter) override;
    void drawProgress(QPainter& painter) override;
    // The filled part; the volume slider draws it from three slices.
    virtual void drawFilled(QPainter& painter, const QRectF& filled);
    QRectF innerRect() const;

private:
    QImage m_bgLeftImage;
    QImage m_bgMiddleImage;
    QImage m_bgRightImage;
    QImage m_thumbLeftImage;
    QImage m_thumbMiddleImage;
    QImage m_thumbRightImage;
    QImage m_thumbImage;
    qint64 m_coverIndex = 0;
};
