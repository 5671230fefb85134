#include "NSString_Obrel.h"

#include "Base64.h"
#include "Digest.h"

#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSet>
#include <QStringList>

#include <cctype>

namespace {

const char* const obrelHashSettingsOrganization = "Orbilo";
const char* const obrelHashSettingsApplication = "Vaultra";
const char* const obrelBuiltInHashKey = "pavexky";
const char* const obrelHashSeparator = "--///--";

struct ObrelEntity
{
    const char* name;
    char32_t codePoint;
};

// The named character references of HTML 4.01.
const ObrelEntity obrelHtmlEntities[] = {
#include "NSString_ObrelEntities.inc"
};

const QHash<QString, char32_t>& obrelEntityTable()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> entries;
        for (const ObrelEntity& entity : obrelHtmlEntities)
            entries.insert(QString::fromLatin1(entity.name), entity.codePoint);
        entries.insert(QStringLiteral("apos"), U'\'');
        return entries;
    }();
    return table;
}

// The escapes in the order they are applied.
const std::pair<char16_t, const char*> obrelUrlEscapes[] = {
    {u';', "%3B"}, {u'/', "%2F"}, {u'?', "%3F"}, {u':', "%3A"}, {u'@', "%40"}, {u'&', "%26"}, {u'=', "%3D"},
    {u'+', "%2B"}, {u'$', "%24"}, {u',', "%2C"}, {u'[', "%5B"}, {u']', "%5D"}, {u'#', "%23"}, {u'!', "%21"},
    {u'\'', "%27"}, {u'(', "%28"}, {u')', "%29"}, {u'*', "%2A"}, {u' ', "%20"},
};

bool obrelIsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == u'\f' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

const char* const NSString_Obrel::hashKeySettingsKey = "HashDefaultKey";

QString NSString_Obrel::defaultHashKey()
{
    QSettings settings(QString::fromLatin1(obrelHashSettingsOrganization),
        QString::fromLatin1(obrelHashSettingsApplication));
    return settings.value(QString::fromLatin1(hashKeySettingsKey), QString::fromLatin1(obrelBuiltInHashKey)).toString();
}

QString NSString_Obrel::md5(const QString& text)
{
    return NSData_MyExtensions::md5(text.toUtf8());
}

QString NSData_MyExtensions::md5(const QByteArray& data)
{
    return QString::fromLatin1(
        basilo_digest::digest(basilo_digest::Algorithm::MD5, data.constData(), data.size()).toHex());
}

QString NSData_MyExtensions::base64Encode(const QByteArray& data)
{
    return Base64::encode(data);
}

std::optional<QByteArray> NSString_Obrel::base64Decode(const QString& text)
{
    return Base64::decode(text);
}

QString NSString_Obrel::pathComponent(const QString& path)
{
    QStringList components;
    if (path.startsWith(u'/'))
        components.append(QStringLiteral("/"));
    components += path.split(u'/', Qt::SkipEmptyParts);
    if (components.size() <= 1)
        return QStringLiteral("");
    const QString last = components.last();
    QStringList kept;
    for (const QString& component : components) {
        if (component == last)
            break;
        kept.append(component);
    }
    if (!kept.isEmpty() && kept.first() == u"/")
        return u'/' + kept.mid(1).join(u'/');
    return kept.join(u'/');
}

QString NSString_Obrel::encodeHash(const QString& text, const QString& key, const QString& withSeparator)
{
    const QString usedKey = key.isNull() ? defaultHashKey() : key;
    const QString separator = withSeparator.isNull() ? QString::fromLatin1(obrelHashSeparator) : withSeparator;
    return Base64::encode((text + separator + md5(text + usedKey)).toUtf8());
}

std::optional<QString> NSString_Obrel::decodeHash(const QString& text, const QString& key, const QString& withSeparator)
{
    const QString usedKey = key.isNull() ? defaultHashKey() : key;
    const QString separator = withSeparator.isNull() ? QString::fromLatin1(obrelHashSeparator) : withSeparator;
    const std::optional<QByteArray> decoded = Base64::decode(text);
    if (!decoded)
        return std::nullopt;
    const QStringList pieces = QString::fromUtf8(*decoded).split(separator);
    if (pieces.size() != 2 || pieces[1] != md5(pieces[0] + usedKey))
        return std::nullopt;
    return pieces[0];
}

QString NSString_Obrel::stringByDecodingXMLEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    const QHash<QString, char32_t>& entities = obrelEntityTable();
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'&') {
            result.append(text[i++]);
            continue;
        }
        const qsizetype semicolon = text.indexOf(u';', i + 1);
        if (semicolon < 0) {
            result.append(text.mid(i));
            break;
        }
        const QString name = text.mid(i + 1, semicolon - i - 1);
        bool decoded = false;
        char32_t codePoint = 0;
        if (name.startsWith(u'#') && name.size() > 1) {
            const bool hex = name[1] == u'x' || name[1] == u'X';
            const QString digits = name.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            for (QChar c : digits)
                ok = ok && (hex ? isxdigit(c.unicode()) && c.unicode() < 128 : c.isDigit() && c.unicode() < 128);
            const uint value = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && value <= 0x10FFFF) {
                codePoint = value;
                decoded = true;
            }
        } else if (auto found = entities.constFind(name); found != entities.constEnd()) {
            codePoint = *found;
            decoded = true;
        }
        if (decoded) {
            result.append(QString::fromUcs4(&codePoint, 1));
            i = semicolon + 1;
        } else {
            result.append(text[i++]);
        }
    }
    return result;
}

QString NSString_Obrel::stringByEncodingXMLEntities(const QString& text)
{
    QString result = text;
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    result.replace(u'\'', QStringLiteral("&apos;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    return result;
}

QString NSString_Obrel::stringByStrippingTags(const QString& text)
{
    if (!text.contains(u'<'))
        return text;
    QStringList tags;
    for (qsizetype open = text.indexOf(u'<'); open >= 0; open = text.indexOf(u'<', open + 1)) {
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        const QString tag = text.mid(open, close - open + 1);
        if (!tags.contains(tag))
            tags.append(tag);
    }
    static const QSet<QString> traceless = {QStringLiteral("<a>"), QStringLiteral("</a>"), QStringLiteral("<span>"),
        QStringLiteral("</span>"), QStringLiteral("<strong>"), QStringLiteral("</strong>"), QStringLiteral("<em>"),
        QStringLiteral("</em>")};
    QString result = text;
    for (const QString& tag : tags)
        result.replace(tag, traceless.contains(tag) ? QString() : QStringLiteral(" "));
    return result;
}

QString NSString_Obrel::stringByDecodingTags(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    return result;
}

QString NSString_Obrel::stringWithNewLinesAsBRs(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            result += QStringLiteral("<br />");
            ++i;
        } else if (obrelIsLineBreak(text[i])) {
            result += QStringLiteral("<br />");
        } else {
            result += text[i];
        }
    }
    return result;
}

QString NSString_Obrel::stringByRemovingNewLinesAndWhitespace(const QString& text)
{
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || obrelIsLineBreak(c)) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(u' ');
}

QString NSString_Obrel::ellipsisAt(const QString& text, qsizetype length, const QString& withSuffix)
{
    if (text.size() <= length)
        return text;
    return text.left(length) + (withSuffix.isNull() ? QStringLiteral("...") : withSuffix);
}

QString NSString_Obrel::urlencode(const QString& text)
{
    QString result = text;
    for (const auto& [character, escape] : obrelUrlEscapes)
        result.replace(QChar(character), QString::fromLatin1(escape));
    return result;
}

QString NSString_Obrel::urldecode(const QString& text)
{
    QString result = text;
    for (const auto& [character, escape] : obrelUrlEscapes)
        result.replace(QString::fromLatin1(escape), QString(QChar(character)));
    return result;
}

QString NSString_Obrel::randomStringWithLength(qsizetype length)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString result;
    for (qsizetype i = 0; i < length; ++i)
        result += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
    return result;
}

QString NSString_Obrel::toASCII(const QString& text)
{
    // Accents fall away with their base letter kept; anything else outside
    // ASCII becomes "?".
    QString result;
    for (QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() < 128)
            result += c;
        else if (c.category() != QChar::Mark_NonSpacing && !c.isLowSurrogate())
            result += u'?';
    }
    return result;
}

std::optional<QString> NSString_Obrel::substringFromChar(const QString& text, QChar from, QChar toChar)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(toChar, start + 1);
    if (end < 0)
        return std::nullopt;
    return text.mid(start + 1, end - start - 1);
}

bool NSString_Obrel::isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return pattern.match(text).hasMatch();
}

QString NSString_Obrel::addSlashes(const QString& text)
{
    QString result = text;
    return result.replace(u'\'', QStringLiteral("''"));
}

std::optional<double> NSString_Obrel::toNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int NSString_Obrel::toInt(const QString& text)
{
    return int(toNumber(text).value_or(0));
}

QString NSString_Obrel::timeFormat(double seconds)
{
    if (seconds <= 90)
        return QString::asprintf("%1.0f %s", seconds, "sec.");
    if (seconds <= 90 * 60)
        return QString::asprintf("%1.0f %s", seconds / 60, "min.");
    return QString::asprintf("%1.0f %s", seconds / 3600, "h");
}

QString NSString_Obrel::stringTimeFromDate(const QDateTime& date)
{
    return QLocale().toString(date, QStringLiteral("dd MMM HH:mm"));
}

QString NSString_Obrel::ucFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}
