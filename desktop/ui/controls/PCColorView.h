#pragma once
// A colour swatch: the view less 3 points on every side, filled with the
// colour over a soft shadow falling 3 right and 3 down.
#include <QColor>
#include <QWidget>

class PCColorView : public QWidget
{
    Q_OBJECT
public:
    explicit PCColorView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
