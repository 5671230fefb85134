#pragma once
// The phone's storage as one bar: a list of coloured parts, each a fraction
// of the bar's inner width, drawn left to right over a three-slice
// background. The first part drawn has a rounded left end.
#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class PCDarwPart
{
public:
    PCDarwPart() = default;
    PCDarwPart(const QColor& color, double length) : drawColor(color), drawLength(length) {}

    QColor drawColor;
    // The part's share of the inner width, 0 to 1.
    double drawLength = 0;
};
using PCDarwPartPtr = std::shared_ptr<PCDarwPart>;

class PCMultiPartSlideView : public QWidget
{
    Q_OBJECT
public:
    explicit PCMultiPartSlideView(QWidget* parent = nullptr);
    ~PCMultiPartSlideView() override;

    const QList<PCDarwPartPtr>& drawPartArray() const { return m_drawPartArray; }
    void setDrawPartArray(const QList<PCDarwPartPtr>& parts) { m_drawPartArray = parts; }

    QImage bgLeftImage() const { return m_bgLeftImage; }
    QImage bgMiddleImage() const { return m_bgMiddleImage; }
    QImage bgRightImage() const { return m_bgRightImage; }

    // The rectangles the parts fill, in drawing order (rounded first one
    // included), for the bounds given; none reaches past the bar's end.
    static QList<QRectF> partFrames(const QList<PCDarwPartPtr>& parts, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawBackground(QPainter& painter);

    QImage m_bgLeftImage;
    QImage m_bgMiddleImage;
    QImage m_bgRightImage;
    QList<PCDarwPartPtr> m_drawPartArray;
};
