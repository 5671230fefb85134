#pragma once
// The progress window's slider: the player slider whose round position
// marker is always drawn, 2 points above the bottom.
#include "PCQuovaPlayerSlider.h"

class PCQuovaVideoProcessSlider : public PCQuovaPlayerSlider
{
    Q_OBJECT
public:
    static constexpr qreal RoundBottom = 2;

    explicit PCQuovaVideoProcessSlider(QWidget* parent = nullptr, Origin origin = Origin::Code);

    QImage thumbNormalLeftImage() const { return m_thumbNormalLeftImage; }
    void setThumbNormalLeftImage(const QImage& image) { m_thumbNormalLeftImage = image; update(); }
    QImage thumbNormalMiddleImage() const { return m_thumbNormalMiddleImage; }
    void setThumbNormalMiddleImage(const QImage& image) { m_thumbNormalMiddleImage = image; update(); }
    QImage thumbNormalRightImage() const { return m_thumbNormalRightImage; }
    void setThumbNormalRightImage(const QImage& image) { m_thumbNormalRightImage = image; update(); }
    QImage thumRoundImage() const { return m_thumRoundImage; }
    void setThumRoundImage(const QImage& image) { m_thumRoundImage = image; update(); }

    bool drawsMarker() const override { return !m_thumRoundImage.isNull(); }

protected:
    void drawProgress(QPainter& painter) override;

private:
    QImage m_thumbNormalLeftImage;
    QImage m_thumbNormalMiddleImage;
    QImage m_thumbNormalRightImage;
    QImage m_thumRoundImage;
};
