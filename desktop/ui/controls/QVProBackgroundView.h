#pragma once
// A light grey panel, (242, 242, 242), with a (220, 220, 220) line along its
// right and top edges.
#include <QWidget>

class QVProBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit QVProBackgroundView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
