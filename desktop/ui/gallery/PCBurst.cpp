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

std::shared_ptr<PCBurstName> PCBurstName::burstNameWith(const QString& burstName, const QString& burstPath)
{
    auto record = std::make_shared<PCBurstName>();
    record->m_burstName = burstName;
    record->m_burstPath = burstPath;
    record->m_count = 1;
    return record;
}

QString PCBurstName::description() const
{
    return QStringLiteral("burstName:%1 count:%2").arg(m_burstName).arg(m_count);
}

void PCBurstName::removeFakeBurst(QList<std::shared_ptr<PCBurstName>>& records)
{
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (records.at(i)->count() < 2)
            records.removeAt(i);
    }
}
