#pragma once
// A number for a dotted version text. No caller uses it yet; kept as the
// framework offers it, weights included (1 for the last component, 5000 for
// every other, so 1.2.3 and 2.1.3 give the same number).
#include <QStringList>
#include <QtGlobal>

class VersionComparator
{
public:
    VersionComparator() = delete;

    // The list itself when it has more than two components, else padded with
    // "0" to three.
    static QStringList normaliseValuesFromArray(const QStringList& values);
    // 1 + (last + 1) + 5000 x (every other component + 1); a component that
    // is not a number counts as 0.
    static qint64 getVersionComparatorProduct(const QString& version);
};
