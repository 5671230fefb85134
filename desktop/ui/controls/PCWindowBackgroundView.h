#pragma once
// The white rounded background of a borderless window (corner radius 5);
// outside the corners the window shows through. Dragging it moves a
// frameless window.
#include <QWidget>

class PCWindowBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit PCWindowBackgroundView(QWidget* parent = nullptr);

    // What both rounded backgrounds paint, and how they move their window.
    static void paintRoundBackground(QWidget* view);
    static void moveWindowFrom(QWidget* view, QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
