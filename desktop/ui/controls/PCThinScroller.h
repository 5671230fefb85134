#pragma once
// A flat scroll bar without arrows: a thin light-grey line on white for the
// slot, a grey bar for the knob. Horizontal when the frame it is made with
// is wider than high.
#include <QScrollBar>

class PCThinScroller : public QScrollBar
{
    Q_OBJECT
public:
    // The frame in the parent's Qt coordinates.
    explicit PCThinScroller(const QRect& frame, QWidget* parent = nullptr);

    bool isHor() const { return m_isHor; }
    QRect knobSlotRect() const;
    QRect knobRect() const;

    static const QColor lineColor;
    static const QColor knobColor;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isHor;
};
