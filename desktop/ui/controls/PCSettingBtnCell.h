#pragma once
// The painter of a settings-page category button: its image, nothing else.
#include <QImage>
#include <QRectF>

class QPainter;

class PCSettingBtnCell
{
public:
    PCSettingBtnCell();

    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }

    void drawWithFrame(QPainter& painter, const QRectF& frame) const;

private:
    QImage m_image;
};
