#pragma once
// A round progress indicator drawn in white: a ring, and inside it a wedge
// that grows clockwise from twelve o'clock with the value's share of the
// range. The whole disc is filled at the maximum; with no range at all
// (maximum equal to minimum) only the ring is drawn.
#include <QWidget>

class PCSpinProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit PCSpinProgressIndicator(QWidget* parent = nullptr);

    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    double doubleValue() const { return m_value; }
    void setDoubleValue(double value);

    // Y grows upwards in its drawing.
    bool isFlipped() const { return false; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_minValue = 0;
    double m_maxValue = 100;
    double m_value = 0;
};
