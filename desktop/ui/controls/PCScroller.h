#pragma once
// An image-drawn scroll bar without arrows: the slot image stretched along
// the bar, the thumb image along the knob. Horizontal when the frame it is
// made with is wider than high; the images follow the orientation.
#include <QImage>
#include <QScrollBar>

class PCScroller : public QScrollBar
{
    Q_OBJECT
public:
    // The frame in the parent's Qt coordinates.
    explicit PCScroller(const QRect& frame, QWidget* parent = nullptr);

    bool isHor() const { return m_isHor; }
    QImage slotImage() const { return m_slotImage; }
    void setSlotImage(const QImage& image) { m_slotImage = image; update(); }
    QImage thumbImage() const { return m_thumbImage; }
    void setThumbImage(const QImage& image) { m_thumbImage = image; update(); }

    // The knob slot and the knob, as the bar lays them out.
    QRect knobSlotRect() const;
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isHor;
    QImage m_slotImage;
    QImage m_thumbImage;
};
