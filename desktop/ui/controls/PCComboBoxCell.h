#pragma once
// A combo box drawn on the combo-box artwork, whose list opens on a press
// anywhere on it, its text included. The press only schedules the opening
// for the next turn of the event loop, as the list runs a loop of its own.
#include <QComboBox>
#include <QImage>

class PCComboBoxCell : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int hitTrackableArea = 4;

    explicit PCComboBoxCell(QWidget* parent = nullptr);

    QImage leftImage() const { return m_leftImage; }
    void setLeftImage(const QImage& image) { m_leftImage = image; }
    QImage middleImage() const { return m_middleImage; }
    void setMiddleImage(const QImage& image) { m_middleImage = image; }
    QImage rightImage() const { return m_rightImage; }
    void setRightImage(const QImage& image) { m_rightImage = image; }

    // x + 2, 10 points narrower, vertically centred by the text's height.
    QRectF titleRectForBounds(const QRectF& bounds) const;
    // Every point is the cell's own.
    int hitTestForEvent(const QPointF&) const { return hitTrackableArea; }
    // Opens the list, as a click on the arrow would.
    void clickCell();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_leftImage;
    QImage m_middleImage;
    QImage m_rightImage;
};
