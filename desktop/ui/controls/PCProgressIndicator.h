#pragma once
// A bar drawn from two images: the background across the whole view and the
// progress image across the share of the width the value gives. Without
// images (none shipped under that name) it falls back to the palette.
#include <QPixmap>
#include <QWidget>

class PCProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit PCProgressIndicator(QWidget* parent = nullptr);

    // The image shipped under the name (":/images/<name>.png"); null when none.
    static QPixmap imageNamed(const QString& name);

    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap& image);
    QPixmap progressImage() const { return m_progressImage; }
    void setProgressImage(const QPixmap& image);

    // Clamped to 0.0 .. 1.0; redraws only on a change.
    void setDoubleValue(double value);
    double doubleValue() const { return m_value; }

    QSize sizeHint() const override { return {120, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_backgroundImage;
    QPixmap m_progressImage;
    double m_value = 0.0;
};
