#include "PCBurst.h"

#include <QRegularExpression>

namespace {

bool burstPatternMatches(const QString& pattern, const QString& name)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(name).hasMatch();
}

} // namespace

QString PCBurst::findburstType(const QString& name)
{
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String("_BURST")))
        return QStringLiteral("_BURST");
    if (upper.contains(QLatin1String("_SELFIE")))
        return QStringLiteral("_SELFIE");
    return QStringLiteral("_BURST");
}

bool PCBurst::isBurstImage(const QString& name, bool* isCover)
{
    if (isCover)
        *isCover = false;
    if (name.isNull())
        return false;
    const QString token = findburstType(name);
    if (!burstPatternMatches(QStringLiteral("(^IMAG[0-9]{1,}%1[0-9]{1,}.*?)").arg(token), name))
        return false;
    if (isCover)
        *isCover = burstPatternMatches(QStringLiteral("(^IMAG[0-9]{1,}%1[0-9]{1,}_COVER.*?)").arg(token), name);
    return true;
}

QString PCBurst::burstName(const QString& name)
{
    const qsizetype at = name.indexOf(findburstType(name), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : name.left(at);
}

int PCBurst::burstType(const QString& name)
{
    if (burstPatternMatches(QStringLiteral("(^IMAG[0-9]{1,}_BURST[0-9]{1,}.*?)"), name))
        return 1;
    if (burstPatternMatches(QStringLiteral("(^IMAG[0-9]{1,}_SELFIE[0-9]{1,}.*?)"), name))
        return 2;
    return 0;
}
