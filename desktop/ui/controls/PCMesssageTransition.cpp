#include "PCMesssageTransition.h"

QString PCMesssageTransition::messageTransition(const QString& text, const QVariantMap& messageInfo)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    QString filled = text;
    for (auto entry = messageInfo.constBegin(); entry != messageInfo.constEnd(); ++entry)
        filled.replace(entry.key(), entry.value().toString(), Qt::CaseSensitive);
    return filled;
}
