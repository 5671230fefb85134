#include "QVTabBarBackgroundView.h"

#include "NSImage_Utility.h"
#include "PCThreePartImage.h"

#include <QPainter>

QVTabBarBackgroundView::QVTabBarBackgroundView(QWidget* parent)
    : QWidget(parent)
    , m_bgImage(imageNamed_2(QStringLiteral("OBL_headerBG")))
{
}

void QVTabBarBackgroundView::setBgImage(const QImage& image)
{
    m_bgImage = image;
    update();
}

void QVTabBarBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The one image serves as both caps and the fill, so the strip is the
    // image stretched across, whatever the width.
    PCThreePartImage::draw(painter, QRectF(rect()), m_bgImage, m_bgImage, m_bgImage, false);
}
