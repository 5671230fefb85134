#pragma once
// The artwork of an image-framed text field: left, middle and right images
// drawn as one three-part image across the field, with no border, background
// or focus ring of the field's own.
#include <QImage>
#include <QRectF>

class QPainter;

class PCBackgroundTextFieldCell
{
public:
    PCBackgroundTextFieldCell();

    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    QImage middleImage() const { return m_middleImage; }
    void setMiddleImage(const QImage& image) { m_middleImage = image; }
    QImage rightImage() const { return m_rightImage; }
    void setRightImage(const QImage& image) { m_rightImage = image; }

    void drawWithFrame(QPainter& painter, const QRectF& frame) const;

private:
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
};
