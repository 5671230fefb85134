#include "BoolTransformer.h"

QVariant BoolTransformer::transformedValue(const QVariant& value) const
{
    if (!value.isValid())
        return {};
    const int flag = value.toInt();
    return QVariant(flag == 127 || flag == -127 ? 1 : 0);
}
