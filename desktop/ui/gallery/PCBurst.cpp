#include "PCBurst.h"

#include <QRegularExpression>

namespace {

// The four burst name forms, compiled once per thread: compiling them for
// each name cost most of grouping a large library.
enum class BurstForm { Burst, Selfie, BurstCover, SelfieCover };

bool burstFormMatches(BurstForm form, const QString& name)
{
    const auto compiled = [](const char* pattern) {
        return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1StringView(pattern)),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    thread_local const QRegularExpression forms[] = {
        compiled("(^IMAG[0-9]{1,}_BURST[0-9]{1,}.*?)"),
        compiled("(^IMAG[0-9]{1,}_SELFIE[0-9]{1,}.*?)"),
        compiled("(^IMAG[0-9]{1,}_BURST[0-9]{1,}_COVER.*?)"),
        compiled("(^IMAG[0-9]{1,}_SELFIE[0-9]{1,}_COVER.*?)"),
    };
    return forms[int(form)].match(name).hasMatch();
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
    const bool selfie = findburstType(name) == QLatin1String("_SELFIE");
    if (!burstFormMatches(selfie ? BurstForm::Selfie : BurstForm::Burst, name))
        return false;
    if (isCover)
        *isCover = burstFormMatches(selfie ? BurstForm::SelfieCover : BurstForm::BurstCover, name);
    return true;
}

QString PCBurst::burstName(const QString& name)
{
    const qsizetype at = name.indexOf(findburstType(name), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : name.left(at);
}

int PCBurst::burstType(const QString& name)
{
    if (burstFormMatches(BurstForm::Burst, name))
        return 1;
    if (burstFormMatches(BurstForm::Selfie, name))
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
