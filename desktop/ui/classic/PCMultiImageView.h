#pragma once
// Several pictures of a group: the first alone (mode 0), four in a 2 x 2
// grid (mode 1, only with exactly four), or a stack (mode 2) with the first
// picture in front, largest and lowest. Other modes draw nothing.
#include "PCImageView.h"

#include <QList>

class PCMultiImageView : public PCImageView
{
    Q_OBJECT
public:
    enum DrawMode : qint64 { Single = 0, Grid = 1, Stack = 2 };

    explicit PCMultiImageView(QWidget* parent = nullptr);

    const QList<QImage>& images() const { return m_images; }
    void setImages(const QList<QImage>& images);
    qint64 drawMode() const { return m_drawMode; }
    void setDrawMode(qint64 mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QImage> m_images;
    qint64 m_drawMode = Single;
};
