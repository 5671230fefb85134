#include "PCProgressIndicator.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

PCProgressIndicator::PCProgressIndicator(QWidget* parent) : QWidget(parent) {}

QPixmap PCProgressIndicator::imageNamed(const QString& name)
{
    const QString path = QStringLiteral(":/images/%1.png").arg(name);
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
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
    const QRect whole = rect();
    if (!m_backgroundImage.isNull())
        painter.drawPixmap(whole, m_backgroundImage);
    else
        painter.fillRect(whole, palette().color(QPalette::Mid));
    const QRect done(whole.x(), whole.y(), int(whole.width() * m_value), whole.height());
    if (done.width() <= 0)
        return;
    if (!m_progressImage.isNull())
        painter.drawPixmap(done, m_progressImage);
    else
        painter.fillRect(done, palette().color(QPalette::Highlight));
}
