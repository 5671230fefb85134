#include "NSString_Utility.h"

#include <QCryptographicHash>

#include <cstdio>

namespace {

// The platform formatter's "%.0f": ties go to the even neighbour.
QString formatWhole(double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %s", value, unit);
    return QString::fromLatin1(text);
}

qint64 roundedSeconds(qint64 milliseconds)
{
    return milliseconds >= 0 ? (milliseconds + 500) / 1000 : (milliseconds - 500) / 1000;
}

bool isSkippedBeforeField(QChar c)
{
    return c.isSpace();
}

} // namespace

QString stringForSize(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1048576)
        return formatWhole(double(bytes) / 1024.0, "KB");
    return formatWhole(double(bytes) / 1048576.0, "MB");
}

QString stringForDuration(qint64 milliseconds)
{
    const qint64 seconds = roundedSeconds(milliseconds);
    if (seconds < 3600) {
        const qint64 minutes = seconds / 60;
        return QString::asprintf("%lld:%02lld", minutes, seconds - minutes * 60);
    }
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds - hours * 3600 - minutes * 60);
}

QString stringForBool(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString stringForRes(const QString& resolution)
{
    if (resolution.isEmpty())
        return QString(QLatin1String(""));
    return resolution + QStringLiteral(" px");
}

bool hasPrefixFolder(const QString& path, const QString& folder)
{
    const QString lowerPath = path.toLower();
    const QString lowerFolder = folder.toLower();
    return lowerPath == lowerFolder || lowerPath.startsWith(lowerFolder + u'/');
}

QString md5(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void appendCSVComponent(QString& text, const QString& component)
{
    if (component.isNull())
        return;
    if (!text.isEmpty())
        text += u',';
    text += component;
}

QString stringWithCSVComponents(const QStringList& components)
{
    if (components.isEmpty())
        return {};
    QString text(QLatin1String(""));
    for (const QString& component : components)
        appendCSVComponent(text, component);
    return text;
}

QStringList csvComponents(const QString& text)
{
    QStringList fields;
    const qsizetype length = text.size();
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < length && isSkippedBeforeField(text.at(i)))
            ++i;
    };
    for (;;) {
        skip();
        if (i >= length)
            break;
        qsizetype end = 0;
        if (text.at(i) == u'"') {
            ++i;
            skip();
            end = text.indexOf(u'"', i);
            if (end < 0)
                end = length;
            fields.append(text.mid(i, end - i));
            i = end < length ? end + 1 : end;
        } else {
            end = text.indexOf(u',', i);
            if (end < 0)
                end = length;
            fields.append(text.mid(i, end - i));
            i = end;
        }
        skip();
        if (i < length && text.at(i) == u',')
            ++i;
    }
    return fields;
}
