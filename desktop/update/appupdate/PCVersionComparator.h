#pragma once
// Version texts of the form "1.2.3". Components are compared by their
// leading integer (a non-numeric one counts as 0).
#include <QString>
#include <QStringList>

class PCVersionComparator
{
public:
    PCVersionComparator() = delete;

    // The offered version is newer: the first differing shared component
    // decides; with all shared ones equal, the one with more components is
    // newer (so 1.0 to 1.0.0 counts as newer, and equal texts do not).
    static bool isNewVersion(const QString& installed, const QString& offered);
    // 1 + the sum of (component + 1) x 5000^k, k counted from the last
    // component, after padding to three components; 1 for no version. Orders
    // versions while every component stays below 4999.
    static qint64 getVersionComparatorProduct(const QString& version);
    // The list padded with "0" to three components; longer lists unchanged.
    static QStringList normaliseValuesFromArray(QStringList components);
};
