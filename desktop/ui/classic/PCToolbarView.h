#pragma once
// A strip that tiles a background picture ("bg_toolbar" unless given one);
// the older window's title bar is one. A press on it never drags the window.
#include <QImage>
#include <QWidget>

class PCToolbarView : public QWidget
{
    Q_OBJECT
public:
    explicit PCToolbarView(QWidget* parent = nullptr);

    const QImage& bgImage() const { return m_bgImage; }
    void setBgImage(const QImage& image);
    bool mouseDownCanMoveWindow() const { return false; }

    // The picture's top-left corners, in the order they are drawn: rows
    // from y = 0 and columns from x = 0 in steps of the picture's size,
    // up to and including the strip's own size.
    static QList<QPoint> tileOrigins(const QSize& tile, const QSize& strip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_bgImage;
};
