#pragma once
// One-way value transformer of the interface bindings: a count shown as
// text, left blank when it is 0 or less.
#include <QVariant>

class IntToStringTransformer
{
public:
    static bool allowsReverseTransformation() { return false; }
    // Invalid for an invalid value.
    QVariant transformedValue(const QVariant& value) const;
};
