#pragma once
// A bar drawn from two images: the background across the whole view and the
// progress image stretched across the share of the width the value gives.
// Without an image that part is simply not drawn. Subclasses replace the two
// drawing steps.
#include <QPixmap>
#include <QWidget>

class QPainter;

class PCProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit PCProgressIndicator(QWidget* parent = nullptr);

    // The named artwork (imageNamed_2); null when there is none.
    static QPixmap imageNamed(const QString& name);

    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap& image);
    QPixmap progressImage() const { return m_progressImage; }
    void setProgressImage(const QPixmap& image);

    // Clamped to 0.0 .. 1.0; the same value again neither stores nor redraws.
    void setDoubleValue(double value);
    double doubleValue() const { return m_value; }

    QSize sizeHint() const override { return {120, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawBackground(QPainter& painter);
    virtual void drawProgress(QPainter& painter);

private:
    QPixmap m_backgroundImage;
    QPixmap m_progressImage;
    double m_value = 0.0;
};
