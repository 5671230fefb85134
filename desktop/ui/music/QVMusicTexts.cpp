#include "QVMusicTexts.h"

#include "OBLLocalization.h"

namespace QVMusicTexts {

QString countText(const QString& key, qint64 count)
{
    const QString format = OBLLocalization::localizedString(key);
    if (format.contains(QLatin1String("%1")))
        return format.arg(count);
    return QStringLiteral("%1 %2").arg(count).arg(format);
}

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace QVMusicTexts
