#pragma once
// The strip across the top of the main window: its header artwork stretched
// over the whole width. A press on it does not move the window.
#include <QImage>
#include <QWidget>

class QVTabBarBackgroundView : public QWidget
{
public:
    explicit QVTabBarBackgroundView(QWidget* parent = nullptr);

    const QImage& bgImage() const { return m_bgImage; }
    void setBgImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bgImage;
};
