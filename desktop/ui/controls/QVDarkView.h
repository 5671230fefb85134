#pragma once
// A transparent view laid over rows and pictures: a right click on it goes
// to the row or picture underneath (the nearest of its first ten ancestors
// that is a mouse-tracking view or a plain image view), so their context
// menus still open.
#include <QWidget>

class QVDarkView : public QWidget
{
    Q_OBJECT
public:
    explicit QVDarkView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
