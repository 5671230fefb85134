#include "FOTAServiceSettings.h"

#include "OBLUserDefaults.h"

#include <QUrl>

namespace {

// The access value the maker's clients send; kept as the setting's default
// so that the real service keeps answering.
const QString defaultAccessValue = QStringLiteral("Fenwix72RqLotabe15");

QString urlOf(const QString& host, const QString& path)
{
    if (host.trimmed().isEmpty())
        return {};
    QString base = host.trimmed();
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("https://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

bool isChina(const QString& soldArea)
{
    return soldArea == QStringLiteral("china");
}

} // namespace

QString FOTAServiceSettings::checkinURL(const QString& soldArea)
{
    return urlOf(OBLUserDefaults::objectForKey(isChina(soldArea) ? checkinHostChinaKey : checkinHostKey).toString(),
                 checkinPath);
}

QString FOTAServiceSettings::reportURL(const QString& soldArea)
{
    return urlOf(OBLUserDefaults::objectForKey(isChina(soldArea) ? reportHostChinaKey : reportHostKey).toString(),
                 reportPath);
}

QString FOTAServiceSettings::accessValue()
{
    const QVariant value = OBLUserDefaults::objectForKey(accessValueKey);
    return value.isNull() ? defaultAccessValue : value.toString();
}

bool FOTAServiceSettings::allowLoopbackHttp()
{
    return OBLUserDefaults::objectForKey(allowLoopbackHttpKey).toBool();
}

QString FOTAServiceSettings::trustedCertificates()
{
    return OBLUserDefaults::objectForKey(trustedCertificatesKey).toString();
}

QString FOTAServiceSettings::rotate(const QString& text)
{
    if (text.size() <= 3)
        return {};
    int count = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            count = text.at(i).unicode() - '0';
            break;
        }
    }
    if (count < 0 || count > text.size())
        return {};
    return text.mid(count) + text.left(count);
}

QString FOTAServiceSettings::masked(const QString& value)
{
    if (value.size() <= 4)
        return value;
    return QString(value.size() - 4, QLatin1Char('*')) + value.right(4);
}
