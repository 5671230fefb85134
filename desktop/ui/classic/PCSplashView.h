#pragma once
// The older window tree's splash picture ("bg_splash"), drawn over the
// whole view on a transparent background.
#include <QPixmap>
#include <QWidget>

class PCSplashView : public QWidget
{
    Q_OBJECT
public:
    explicit PCSplashView(QWidget* parent = nullptr);

    const QPixmap& splashImage() const { return m_splashImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_splashImage;
};
