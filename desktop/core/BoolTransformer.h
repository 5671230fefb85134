#pragma once
// One-way value transformer of the interface bindings: a stored flag byte
// (127 or -127 when set) as a number 1 or 0.
#include <QVariant>

class BoolTransformer
{
public:
    static bool allowsReverseTransformation() { return false; }
    // Invalid for an invalid value.
    QVariant transformedValue(const QVariant& value) const;
};
