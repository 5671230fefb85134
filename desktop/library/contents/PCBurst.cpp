#include "PCBurst.h"

#include "PCGalleryNameScan.h"

namespace {

enum class BurstForm { Burst, Selfie, BurstCover, SelfieCover };

bool burstFormMatches(BurstForm form, const QString& name)
{
    const bool selfie = form == BurstForm::Selfie || form == BurstForm::SelfieCover;
    const bool cover = form == BurstForm::BurstCover || form == BurstForm::SelfieCover;
    return PCGalleryNameScan::burstForm(name, selfie ? QLatin1StringView("_SELFIE") : QLatin1StringView("_BURST"),
                                        cover);
}

bool containsToken(const QString& name, QLatin1StringView token)
{
    return name.contains(token, Qt::CaseInsensitive);
}

} // namespace

QString PCBurst::findburstType(const QString& name)
{
    // Upper-casing here would cost a copy of every name; ASCII tokens
    // compare the same either way.
    if (containsToken(name, QLatin1StringView("_BURST")))
        return QStringLiteral("_BURST");
    if (containsToken(name, QLatin1StringView("_SELFIE")))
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
    records.removeIf([](const std::shared_ptr<PCBurstName>& record) { return record->count() < 2; });
}
