#pragma once
// The players' background: white, under a one-pixel line of grey 220 along
// the top edge. A press on it never moves the window.
#include <QWidget>

class QVMediaPlayBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit QVMediaPlayBackgroundView(QWidget* parent = nullptr);

    static constexpr int lineGrey = 220;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
