#pragma once
// The navigation outline's scroll bar: no arrows, on the outline's grey,
// the slot and the knob drawn from the navigation images. Horizontal when
// the frame it is made with is wider than high.
#include <QImage>
#include <QScrollBar>

class QVNavigationScroller : public QScrollBar
{
    Q_OBJECT
public:
    // The frame in the parent's Qt coordinates.
    explicit QVNavigationScroller(const QRect& frame, QWidget* parent = nullptr);

    bool isHor() const { return m_isHor; }
    QImage slotImage() const { return m_slotImage; }
    void setSlotImage(const QImage& image);
    QImage thumbImage() const { return m_thumbImage; }
    void setThumbImage(const QImage& image);

    QRect knobSlotRect() const;
    // The knob as drawn: inset by 4 across the scroll direction.
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isHor;
    QImage m_slotImage;
    QImage m_thumbImage;
};
