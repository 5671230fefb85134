#include "PCIniReader.h"

#include "DataAES.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

qsizetype skipBlanks(const QString& text, qsizetype from)
{
    while (from < text.size() && isBlank(text.at(from)))
        ++from;
    return from;
}

} // namespace

bool PCIniReader::parseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray sealed = file.readAll();
    return parseText(AESDecryptWithPassphrase(sealed, QString::fromLatin1(kUpdateInfoObfuscationKey)));
}

bool PCIniReader::parseText(const QByteArray& plain)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(plain);
    if (utf8.hasError())
        return false;
    std::shared_ptr<INISection> current;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype open = line.indexOf(u'[');
        if (open >= 0) {
            qsizetype close = line.indexOf(u']', open + 1);
            if (close < 0) {
                close = line.size();
                if (close > open + 1 && line.at(close - 1) == u'\r')
                    --close;
            }
            const QString name = line.mid(open + 1, close - open - 1);
            if (name.isEmpty())
                continue;
            current = std::make_shared<INISection>(name);
            m_sections.insert(name, current);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || !current)
            continue;
        const qsizetype keyStart = skipBlanks(line, 0);
        if (keyStart >= equals)
            continue;
        const QString key = line.mid(keyStart, equals - keyStart);
        const qsizetype valueStart = skipBlanks(line, equals + 1);
        qsizetype valueEnd = line.indexOf(u'\r', valueStart);
        if (valueEnd < 0)
            valueEnd = line.size();
        const QString value = line.mid(valueStart, valueEnd - valueStart);
        if (value.isEmpty())
            continue;
        current->insert(key, value);
    }
    return true;
}

QString PCIniReader::get(const QString& key, const QString& section) const
{
    const auto found = m_sections.value(section);
    return found ? found->retrieve(key) : QString();
}

qint64 PCIniReader::leadingInteger(const QString& text)
{
    qsizetype at = skipBlanks(text, 0);
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    // A number past the range saturates: the check comes before the step
    // that would wrap (twenty digits multiplied by ten leave 64 bits).
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    const quint64 limit = negative ? largest + 1 : largest;
    quint64 value = 0;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        const quint64 digit = quint64(text.at(at).unicode() - u'0');
        if (value > (limit - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    if (negative)
        return value == largest + 1 ? std::numeric_limits<qint64>::min() : -qint64(value);
    return qint64(value);
}

qint64 PCIniReader::getInt(const QString& key, const QString& section) const
{
    return leadingInteger(get(key, section));
}

bool PCIniReader::exists(const QString& key, const QString& section) const
{
    const auto found = m_sections.value(section);
    return found && found->contains(key);
}

bool PCIniReader::getBool(const QString& key, const QString& section) const
{
    const QString value = get(key, section).trimmed();
    if (value.isEmpty())
        return false;
    const QChar first = value.at(0);
    if (first == u'Y' || first == u'y' || first == u'T' || first == u't')
        return true;
    return leadingInteger(value) != 0;
}
