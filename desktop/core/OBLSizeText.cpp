#include "OBLSizeText.h"

#include "OBLLocalization.h"

#include <QLocale>

#include <cmath>

namespace {

QString figure(double value)
{
    const double rounded = std::round(value * 10) / 10;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

QString filled(const char* key, const char* defaultText, const QString& first, const QString& second = {})
{
    QString text = OBLLocalization::localizedString(QLatin1String(key), {}, QLatin1String(defaultText));
    text.replace(QLatin1String("%1"), first);
    return text.replace(QLatin1String("%2"), second);
}

} // namespace

QString OBLSizeText::megabytesText(double megabytes)
{
    if (megabytes > 1024)
        return figure(megabytes / 1024) + QStringLiteral(" GB");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(std::round(std::max(megabytes, 0.0)), 'f', 0) + QStringLiteral(" MB");
}

QString OBLSizeText::bytesText(quint64 bytes)
{
    return megabytesText(double(bytes) / (1024.0 * 1024.0));
}

QString OBLSizeText::usedOfTotal(quint64 usedBytes, quint64 totalBytes)
{
    return filled("Storage_Used_Of_Total", "%1 used of %2", bytesText(usedBytes), bytesText(totalBytes));
}

QString OBLSizeText::freeOfTotal(quint64 freeBytes, quint64 totalBytes)
{
    return filled("Storage_Free_Of_Total", "%1 free of %2", bytesText(freeBytes), bytesText(totalBytes));
}

QString OBLSizeText::freeText(quint64 freeBytes)
{
    return filled("Storage_Free", "%1 free", bytesText(freeBytes));
}
