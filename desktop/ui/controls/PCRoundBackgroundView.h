#pragma once
// A white rounded background (corner radius 5), as the borderless windows'.
#include <QWidget>

class PCRoundBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit PCRoundBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
