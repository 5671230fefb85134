#pragma once
// Paints a combo button: three background slices across the frame, the
// drop arrow 8 in from the right end and the chosen text from 9 in. A text
// cut off by the frame shows whole in an expansion under the pointer.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

class PCComboButtonCell
{
public:
    PCComboButtonCell();
    virtual ~PCComboButtonCell() = default;

    QImage leftImage() const { return m_leftImage; }
    QImage middleImage() const { return m_middleImage; }
    QImage rightImage() const { return m_rightImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    void setMiddleImage(const QImage& image) { m_middleImage = image; }
    void setRightImage(const QImage& image) { m_rightImage = image; }
    // The drop arrow.
    QImage image() const { return m_image; }

    QRectF titleRectForBounds(const QRectF& bounds, const QString& title, const QFont& font) const;
    QRectF imageRectForBounds(const QRectF& bounds) const;
    void drawWithFrame(QPainter& painter, const QRectF& frame, const QString& title, const QFont& font) const;

    // The font of attributes(): the system font of size 12.
    static QFont attributesFont();
    // Where the whole text shows when the frame cuts it off (above the
    // frame, centred on it); empty when it fits.
    static QRectF expansionFrameWithFrame(const QRectF& frame, const QString& stringValue);

private:
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
    QImage m_image;
};
