#include "OBLTextMeasure.h"

#include <QFontMetricsF>
#include <QMutex>

namespace {
QMutex measureLock;
OBLTextMeasure::Measure& currentMeasure()
{
    static OBLTextMeasure::Measure measure;
    return measure;
}
}

qreal OBLTextMeasure::width(const QString& text, const QFont& font)
{
    Measure measure;
    {
        QMutexLocker lock(&measureLock);
        measure = currentMeasure();
    }
    if (measure)
        return measure(text, font);
    return QFontMetricsF(font).horizontalAdvance(text);
}

void OBLTextMeasure::setMeasure(Measure measure)
{
    QMutexLocker lock(&measureLock);
    currentMeasure() = std::move(measure);
}
