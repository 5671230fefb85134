#include "PCVersionComparator.h"

#include "PCIniReader.h"

#include <algorithm>

bool PCVersionComparator::isNewVersion(const QString& installed, const QString& offered)
{
    const QStringList current = installed.split(u'.');
    const QStringList candidate = offered.split(u'.');
    const qsizetype shared = std::min(current.size(), candidate.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const qint64 mine = PCIniReader::leadingInteger(current.at(i));
        const qint64 theirs = PCIniReader::leadingInteger(candidate.at(i));
        if (theirs != mine)
            return theirs > mine;
    }
    return candidate.size() > current.size();
}

QStringList PCVersionComparator::normaliseValuesFromArray(QStringList components)
{
    while (components.size() < 3)
        components.append(QStringLiteral("0"));
    return components;
}

qint64 PCVersionComparator::getVersionComparatorProduct(const QString& version)
{
    if (version.isEmpty())
        return 1;
    const QStringList components = normaliseValuesFromArray(version.split(u'.'));
    // Unsigned: a long version wraps instead of overflowing; its order is
    // meaningless then anyway.
    quint64 product = 1;
    quint64 weight = 1;
    for (qsizetype i = components.size() - 1; i >= 0; --i) {
        product += quint64(PCIniReader::leadingInteger(components.at(i)) + 1) * weight;
        weight *= 5000;
    }
    return qint64(product);
}
