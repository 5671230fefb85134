#include "VersionComparator.h"

QStringList VersionComparator::normaliseValuesFromArray(const QStringList& values)
{
    if (values.size() > 2)
        return values;
    QStringList padded = values;
    while (padded.size() < 3)
        padded.append(QStringLiteral("0"));
    return padded;
}

qint64 VersionComparator::getVersionComparatorProduct(const QString& version)
{
    const QStringList components = normaliseValuesFromArray(version.split(u'.'));
    qint64 product = 1;
    qint64 weight = 1;
    for (qsizetype i = components.size() - 1; i >= 0; --i) {
        // Like the platform's integer reading: leading digits, else 0.
        const QString text = components.at(i).trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
            ++end;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        const qint64 value = text.left(end).toLongLong();
        product += (value + 1) * weight;
        weight = 5000;
    }
    return product;
}
