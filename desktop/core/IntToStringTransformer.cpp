#include "IntToStringTransformer.h"

#include <QString>

QVariant IntToStringTransformer::transformedValue(const QVariant& value) const
{
    if (!value.isValid())
        return {};
    const int number = value.toInt();
    return QVariant(number <= 0 ? QString(QLatin1String("")) : QString::number(number));
}
