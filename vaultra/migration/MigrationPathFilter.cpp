#include "MigrationPathFilter.h"

#include <QStringList>

QString MigrationPathFilter::pathStep(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || name.contains(QChar(u'\0')) || name.toUtf8().size() > maxStepBytes)
        return {};
    return name;
}

QString MigrationPathFilter::relativePath(const QString& name)
{
    QStringList steps;
    for (const QString& step : name.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".") || step == QLatin1String(".."))
            continue;
        if (pathStep(step).isNull())
            return {};
        steps << step;
    }
    return steps.isEmpty() ? QString() : steps.join(u'/');
}
