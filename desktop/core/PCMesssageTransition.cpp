#include "PCMesssageTransition.h"

QString PCMesssageTransition::messageTransition(const QString& text, const QVariantMap& messageInfo)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    QString filled = text;
    for (auto entry = messageInfo.constBegin(); entry != messageInfo.constEnd(); ++entry) {
        // An empty key names no placeholder (it would match between every
        // two letters).
        if (entry.key().isEmpty())
            continue;
        filled.replace(entry.key(), entry.value().toString(), Qt::CaseInsensitive);
    }
    return filled;
}

QString PCMesssageTransition::messageTransition(const QString&, std::nullopt_t)
{
    return QString(QLatin1String(""));
}
