#include "OutlookScriptReader.h"

#include <QDateTime>

#include <array>

namespace {

constexpr std::array<const char*, OutlookPropertyCount> propertyNames{
    "first name", "last name", "middle name", "suffix", "company", "job title", "department",
    "home street address", "home city", "home state", "home country", "home zip",
    "business street address", "business city", "business state", "business country", "business zip",
    "home web page", "business web page", "note", "phone", "home phone number", "other home phone number",
    "home fax number", "business phone number", "other business phone number", "business fax number",
    "pager number", "mobile number", "assistant phone number", "custom phone 2", "custom phone 3",
    "custom phone 4", "birthday", "anniversary", "IM addresses", "email addresses", "categories", "image",
    "modification date", "name of address book", "id"};

} // namespace

QString OutlookPropertyName(int index)
{
    if (index < 0 || index >= OutlookPropertyCount)
        return {};
    return QString::fromLatin1(propertyNames[std::size_t(index)]);
}

bool OutlookScriptReader::word(QLatin1StringView expected)
{
    if (!QStringView(m_text).mid(m_pos).startsWith(expected))
        return false;
    m_pos += expected.size();
    return true;
}

bool OutlookScriptReader::word(const QString& expected)
{
    if (!QStringView(m_text).mid(m_pos).startsWith(expected))
        return false;
    m_pos += expected.size();
    return true;
}

bool OutlookScriptReader::stringLiteral(QString* value)
{
    qsizetype at = m_pos;
    if (at >= m_text.size() || m_text.at(at) != QLatin1Char('"'))
        return false;
    QString text;
    for (++at; at < m_text.size(); ++at) {
        const QChar c = m_text.at(at);
        if (c == QLatin1Char('"')) {
            m_pos = at + 1;
            if (value)
                *value = text;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            if (at + 1 >= m_text.size())
                return false;
            const QChar escaped = m_text.at(at + 1);
            if (escaped != QLatin1Char('"') && escaped != QLatin1Char('\\'))
                return false;
            text += escaped;
            ++at;
            continue;
        }
        text += c;
    }
    return false;
}

bool OutlookScriptReader::integer(qint64* value)
{
    qsizetype at = m_pos;
    if (at < m_text.size() && m_text.at(at) == QLatin1Char('-'))
        ++at;
    const qsizetype digits = at;
    while (at < m_text.size() && m_text.at(at).isDigit() && m_text.at(at).unicode() < 128)
        ++at;
    if (at == digits || at - digits > 18)
        return false;
    bool ok = false;
    const qint64 number = m_text.mid(m_pos, at - m_pos).toLongLong(&ok);
    if (!ok)
        return false;
    m_pos = at;
    if (value)
        *value = number;
    return true;
}

bool OutlookScriptReader::property(int* index)
{
    int best = -1;
    qsizetype bestLength = 0;
    for (int i = 0; i < OutlookPropertyCount; ++i) {
        const QLatin1StringView name(propertyNames[std::size_t(i)]);
        if (name.size() > bestLength && QStringView(m_text).mid(m_pos).startsWith(name)) {
            best = i;
            bestLength = name.size();
        }
    }
    if (best < 0)
        return false;
    m_pos += bestLength;
    if (index)
        *index = best;
    return true;
}

bool OutlookScriptReader::property(int index)
{
    const qsizetype start = m_pos;
    int found = -1;
    if (property(&found) && found == index)
        return true;
    m_pos = start;
    return false;
}

bool OutlookScriptReader::date(qint64* msecs)
{
    const qsizetype start = m_pos;
    QString text;
    if (!word(QLatin1StringView("date ")) || !stringLiteral(&text)) {
        m_pos = start;
        return false;
    }
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!local.isValid()) {
        m_pos = start;
        return false;
    }
    if (msecs)
        *msecs = local.toMSecsSinceEpoch();
    return true;
}

bool OutlookScriptReader::rawData(QByteArray* bytes)
{
    const qsizetype start = m_pos;
    if (!word(QStringLiteral("\u00abdata imgr"))) 
        return false;
    qsizetype at = m_pos;
    while (at < m_text.size() && m_text.at(at) != QChar(0x00bb))
        ++at;
    if (at >= m_text.size()) {
        m_pos = start;
        return false;
    }
    const QString hex = m_text.mid(m_pos, at - m_pos);
    for (const QChar c : hex) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            m_pos = start;
            return false;
        }
    }
    if (hex.size() % 2 != 0) {
        m_pos = start;
        return false;
    }
    m_pos = at + 1;
    if (bytes)
        *bytes = QByteArray::fromHex(hex.toLatin1());
    return true;
}
