#pragma once
// The backup tables' "Password_protected" column: a protection flag as the
// localised Yes or No.
#include <QString>
#include <QVariant>

class PasswordProtectedTransfer
{
public:
    static bool allowsReverseTransformation() { return false; }
    // 1: "Yes"; any other value "No"; no value at all: the plain "NO".
    static QString transformedValue(const QVariant& value);
};
