#pragma once
#include <QString>

class DCCommonUtility
{
public:
    DCCommonUtility() = delete;

    // A new random UUID: 36 characters, upper-case hexadecimal digits in
    // groups of 8, 4, 4, 4 and 12 joined by "-".
    static QString createUUID();
};
