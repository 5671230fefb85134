#include "PCProgressIndicator.h"

#include "NSImage_Utility.h"

#include <QPainter>

#include <algorithm>

PCProgressIndicator::PCProgressIndicator(QWidget* parent) : QWidget(parent) {}

QPixmap PCProgressIndicator::imageNamed(const QString& name)
{
    return QPixmap::fromImage(imageNamed_2(name));
}

void PCProgressIndicator::setBackgroundImage(const QPixmap& image)
{
    m_backgroundImage = image;
    update();
}

void PCProgressIndicator::setProgressImage(const QPixmap& image)
{
    m_progressImage = image;
    update();
}

void PCProgressIndicator::setDoubleValue(double value)
{
    if (value == m_value)
        return;
    // NaN compares false both ways: shown as empty.
    const double clamped = value >= 0.0 ? std::min(value, 1.0) : 0.0;
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

void PCProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBackground(painter);
    drawProgress(painter);
}

void PCProgressIndicator::drawBackground(QPainter& painter)
{
    if (!m_backgroundImage.isNull())
        painter.drawPixmap(QRectF(rect()), m_backgroundImage, QRectF(m_backgroundImage.rect()));
}

void PCProgressIndicator::drawProgress(QPainter& painter)
{
    if (m_progressImage.isNull())
        return;
    const float filled = float(width() * m_value);
    painter.drawPixmap(QRectF(0, 0, filled, height()), m_progressImage, QRectF(m_progressImage.rect()));
}
