#include "ABVCard.h"

#include "ABCardText.h"
#include "ABGlobals.h"
#include "ABPerson.h"

#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include <iconv.h>

namespace {

using Slot = ABCardLine::Slot;
using Params = QList<QPair<QString, QStringList>>;

// A card is outside input (a file another program wrote): its reading is
// bounded. No contact comes near these; a card past one is refused.
constexpr qsizetype kMaxCardBytes = 16 * 1024 * 1024;
// Lines of one card (a file of many cards, as address books export, is
// counted card by card), and cards of one file.
constexpr qsizetype kMaxLines = 10000;
constexpr qsizetype kMaxCards = 100000;
// An unfolded line; a photo's Base64 is the longest a card has.
constexpr qsizetype kMaxLineLength = 8 * 1024 * 1024;
// Parameters of one property, each TYPE value counted.
constexpr qsizetype kMaxParameters = 64;
// Octets of a written line before it is folded.
constexpr qsizetype kFoldWidth = 75;

// Label -> TYPE values, one table for every kind of value; reading goes
// through labelOfTypes, which also takes the forms other writers use.
struct LabelTypes
{
    const QString* label;
    QStringList types;
};

const QList<LabelTypes>& labelTable()
{
    static const QList<LabelTypes> table{
        {&kABPhoneMobileLabel, {QStringLiteral("CELL")}},
        {&kABPhoneMainLabel, {QStringLiteral("X-MAIN")}},
        {&kABPhoneHomeFAXLabel, {QStringLiteral("HOME"), QStringLiteral("FAX")}},
        {&kABPhoneWorkFAXLabel, {QStringLiteral("WORK"), QStringLiteral("FAX")}},
        {&kABPhonePagerLabel, {QStringLiteral("PAGER")}},
        {&kABPhoneiPhoneLabel, {QStringLiteral("X-IPHONE")}},
        {&kABHomeLabel, {QStringLiteral("HOME")}},
        {&kABWorkLabel, {QStringLiteral("WORK")}},
        {&kABOtherLabel, {QStringLiteral("OTHER")}},
        {&kABAnniversaryLabel, {}},
    };
    return table;
}

struct ServiceScheme
{
    const QString* service;
    const char* scheme;
};

const ServiceScheme serviceSchemes[] = {
    {&kABInstantMessageServiceAIM, "aim"},     {&kABInstantMessageServiceMSN, "msnim"},
    {&kABInstantMessageServiceYahoo, "ymsgr"}, {&kABInstantMessageServiceSkype, "skype"},
    {&kABInstantMessageServiceQQ, "qq"},       {&kABInstantMessageServiceGoogleTalk, "gtalk"},
    {&kABInstantMessageServiceICQ, "icq"},     {&kABInstantMessageServiceJabber, "xmpp"},
    {&kABInstantMessageServiceOther, "x-other"},
};

// ---- reading -----------------------------------------------------------------

// One logical line: its bytes in the file and its text with the folds and
// the soft line breaks taken out.
struct LogicalLine
{
    QByteArray raw;
    QByteArray text;
    int number = 0;
    // Empty lines after it.
    QByteArray trailing;
};

// The end of the part before the value: the first colon outside quotes.
qsizetype colonOf(const QByteArray& text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

bool headSays(const QByteArray& text, const char* word)
{
    const qsizetype colon = colonOf(text);
    return colon > 0 && text.left(colon).toUpper().contains(word);
}

bool isBase64Text(const QByteArray& line)
{
    return !line.isEmpty() && std::all_of(line.cbegin(), line.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
            || c == '=' || c == ' ' || c == '\t';
    });
}

// Splits a card's bytes into logical lines. Continuations: a line starting
// with a blank (a fold), the line after a quoted-printable value ending in
// "=" (a soft line break, whatever the next line starts with), and in a
// Base64 value, lines of Base64 alone (2.1 writers leave them unindented).
// Empty lines belong to the line before them.
bool logicalLines(const QByteArray& bytes, QList<LogicalLine>* lines, QByteArray* head, QByteArray* eol,
                  QString* why)
{
    qsizetype pos = 0;
    int number = 0;
    bool eolSeen = false;
    qsizetype cards = 0;
    qsizetype cardLines = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size()) {
            if (bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n')
                next += 2;
            else
                next += 1;
            if (!eolSeen) {
                *eol = bytes.mid(end, next - end);
                eolSeen = true;
            }
        }
        const QByteArray physical = bytes.mid(pos, end - pos);
        const QByteArray raw = bytes.mid(pos, next - pos);
        pos = next;
        ++number;
        if (physical.trimmed().isEmpty()) {
            if (lines->isEmpty())
                head->append(raw);
            else
                lines->last().trailing.append(raw);
            continue;
        }
        if (!lines->isEmpty() && lines->last().trailing.isEmpty()) {
            LogicalLine& current = lines->last();
            bool continued = false;
            if (current.text.endsWith('=') && headSays(current.text, "QUOTED-PRINTABLE")) {
                current.text.chop(1);
                current.text.append(physical);
                continued = true;
            } else if (physical.at(0) == ' ' || physical.at(0) == '\t') {
                current.text.append(physical.mid(1));
                continued = true;
            } else if (physical.indexOf(':') < 0 && isBase64Text(physical)
                       && (headSays(current.text, "BASE64") || headSays(current.text, "ENCODING=B"))) {
                current.text.append(physical);
                continued = true;
            }
            if (continued) {
                current.raw.append(raw);
                if (current.text.size() > kMaxLineLength) {
                    *why = QStringLiteral("line %1 is longer than %2 characters").arg(current.number).arg(kMaxLineLength);
                    return false;
                }
                continue;
            }
        }
        if (physical.size() < 32 && physical.trimmed().compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
            if (++cards > kMaxCards) {
                *why = QStringLiteral("the file has more than %1 cards").arg(kMaxCards);
                return false;
            }
            cardLines = 0;
        }
        if (++cardLines > kMaxLines) {
            *why = QStringLiteral("the card has more than %1 lines").arg(kMaxLines);
            return false;
        }
        if (physical.size() > kMaxLineLength) {
            *why = QStringLiteral("line %1 is longer than %2 characters").arg(number).arg(kMaxLineLength);
            return false;
        }
        lines->append({raw, physical, number, {}});
    }
    if (!eolSeen)
        *eol = "\r\n";
    return true;
}

// Splits at a separator outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

QString unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return QString::fromUtf8(value);
}

struct ParsedLine
{
    QString group;
    QString name;
    Params params;
    QByteArray value;

    QStringList values(const QString& param) const
    {
        QStringList out;
        for (const auto& [key, list] : params) {
            if (key == param)
                out += list;
        }
        return out;
    }
    QString first(const QString& param) const { return values(param).value(0); }
    bool has(const QString& param) const
    {
        return std::any_of(params.cbegin(), params.cend(), [&](const auto& p) { return p.first == param; });
    }
    // TYPE values, upper case, each comma-separated part on its own.
    QStringList types() const
    {
        QStringList out;
        for (const QString& value : values(QStringLiteral("TYPE"))) {
            for (const QString& part : value.split(u',', Qt::SkipEmptyParts))
                out.append(part.trimmed().toUpper());
        }
        return out;
    }
};

bool parseLine(const QByteArray& text, ParsedLine* out, QString* why)
{
    const qsizetype colon = colonOf(text);
    if (colon <= 0) {
        *why = QStringLiteral("is no vCard line");
        return false;
    }
    const QByteArray head = text.left(colon);
    if (head.count(';') + head.count(',') > kMaxParameters) {
        *why = QStringLiteral("has more than %1 parameters").arg(kMaxParameters);
        return false;
    }
    const QList<QByteArray> parts = splitOutsideQuotes(head, ';');
    QString name = QString::fromUtf8(parts.first().trimmed()).toUpper();
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0) {
        out->group = QString::fromUtf8(parts.first().trimmed()).left(dot);
        name = name.mid(dot + 1);
    }
    if (name.isEmpty()) {
        *why = QStringLiteral("is no vCard line");
        return false;
    }
    out->name = name;
    out->params.clear();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts.at(i).trimmed();
        if (param.isEmpty())
            continue;
        const qsizetype equals = param.indexOf('=');
        if (equals < 0) {
            // A bare value, as 2.1 writes them: an encoding or a type.
            const QString value = QString::fromUtf8(param).toUpper();
            const bool encoding = value == u"QUOTED-PRINTABLE" || value == u"BASE64" || value == u"B"
                || value == u"8BIT" || value == u"7BIT";
            out->params.append({encoding ? QStringLiteral("ENCODING") : QStringLiteral("TYPE"), {value}});
            continue;
        }
        QStringList values;
        for (const QByteArray& value : splitOutsideQuotes(param.mid(equals + 1), ','))
            values.append(unquoted(value));
        out->params.append({QString::fromUtf8(param.left(equals).trimmed()).toUpper(), values});
    }
    out->value = text.mid(colon + 1);
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray quotedPrintableDecoded(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '=' && i + 2 < value.size()) {
            const int high = hexValue(value.at(i + 1));
            const int low = hexValue(value.at(i + 2));
            if (high >= 0 && low >= 0) {
                out.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Text in a named character set, through iconv for what Qt does not know.
QString decoded(const QByteArray& bytes, const QString& charset)
{
    const QString name = charset.trimmed().toUpper();
    if (name.isEmpty() || name == u"UTF-8" || name == u"UTF8") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        // 8-bit text without a CHARSET from an older writer.
        return utf8.hasError() ? QString::fromLatin1(bytes) : text;
    }
    if (name == u"ISO-8859-1" || name == u"LATIN1" || name == u"US-ASCII" || name == u"ASCII")
        return QString::fromLatin1(bytes);
    iconv_t converter = iconv_open("UTF-8", name.toLatin1().constData());
    if (converter == iconv_t(-1))
        return QString::fromUtf8(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 16, '\0');
    char* inPointer = in.data();
    size_t inLeft = size_t(in.size());
    char* outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (done == size_t(-1))
        return QString::fromUtf8(bytes);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QString textOf(const ParsedLine& line)
{
    const QString encoding = line.first(QStringLiteral("ENCODING")).toUpper();
    const QByteArray bytes = encoding == u"QUOTED-PRINTABLE" ? quotedPrintableDecoded(line.value) : line.value;
    return decoded(bytes, line.first(QStringLiteral("CHARSET")));
}

// Splits at unescaped separators, unescaping each part. A backslash before
// anything but an escapable character stays; 2.1 escapes only the
// separator of a structured value (its line breaks are quoted-printable,
// its paths keep their backslashes).
QStringList splitUnescaped(const QString& value, QChar separator, bool v21 = false)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            if (v21) {
                if (next == u';') {
                    current += next;
                    ++i;
                    continue;
                }
                current += c;
                continue;
            }
            if (next == u'n' || next == u'N') {
                current += u'\n';
                ++i;
                continue;
            }
            if (next == u'\\' || next == u',' || next == u';' || next == u':') {
                current += next;
                ++i;
                continue;
            }
            current += c;
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

QString unescaped(const QString& value, bool v21 = false)
{
    QString text = splitUnescaped(value, QChar(), v21).join(QString());
    // A quoted-printable line break is CR LF: the person's text has LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QDate dateOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A day without a year: "--MMDD" (4.0) or "--MM-DD" (3.0 writers).
    if (trimmed.startsWith(QLatin1String("--"))) {
        QString day = trimmed.mid(2, 5);
        if (day.size() == 5 && day.at(2) == u'-')
            day.remove(2, 1);
        return QDate::fromString(QString::number(kABYearlessYear) + day.left(4), QStringLiteral("yyyyMMdd"));
    }
    QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(trimmed.left(8), QStringLiteral("yyyyMMdd"));
    return date;
}

QDateTime revOf(const QString& text)
{
    const QString value = text.trimmed();
    QDateTime revision = QDateTime::fromString(value, Qt::ISODate);
    if (!revision.isValid())
        revision = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!revision.isValid())
        revision = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (revision.isValid() && revision.timeSpec() == Qt::LocalTime && value.endsWith(u'Z'))
        revision.setTimeZone(QTimeZone::utc());
    return revision;
}

// A PHOTO's picture, when the line holds one: Base64 inline (2.1, 3.0) or a
// data: URI (4.0).
// Base64 as a picture's bytes; none when the text is no Base64 (a lenient
// decoding would make a picture of a few stray bytes of it).
std::optional<QByteArray> base64Image(QByteArray text)
{
    text.replace(' ', QByteArray()).replace('\t', QByteArray()).replace('\r', QByteArray()).replace('\n', QByteArray());
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QByteArray> imageOf(const ParsedLine& line)
{
    const QString encoding = line.first(QStringLiteral("ENCODING")).toUpper();
    QByteArray value = line.value;
    if (encoding == u"B" || encoding == u"BASE64")
        return base64Image(value);
    if (!value.trimmed().toLower().startsWith("data:"))
        return std::nullopt;
    const qsizetype comma = value.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray meta = value.left(comma).toLower();
    QByteArray data = value.mid(comma + 1).trimmed();
    if (meta.endsWith(";base64"))
        return base64Image(data);
    return QByteArray::fromPercentEncoding(data);
}

// ---- writing -----------------------------------------------------------------

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// One text for a vCard value: 3.0 and 4.0 escape backslashes, line breaks,
// commas and semicolons; 2.1 only the semicolons of a structured value
// (its line breaks go quoted-printable).
QString escaped(const QString& text, ABCardVersion version, bool structured, bool list = false)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (version == ABCardVersion::V21) {
            if (c == u';' && structured)
                out += QStringLiteral("\\;");
            else
                out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': break;
        case ',': out += list ? QStringLiteral(",") : QStringLiteral("\\,"); break;
        case ';': out += QStringLiteral("\\;"); break;
        default: out += c;
        }
    }
    return out;
}

QString joined(const QStringList& parts, ABCardVersion version)
{
    QStringList out;
    for (const QString& part : parts)
        out.append(escaped(part, version, true));
    return out.join(u';');
}

QByteArray quotedPrintable(const QByteArray& bytes, const QByteArray& eol, qsizetype headLength)
{
    QByteArray out;
    qsizetype column = headLength;
    const auto put = [&](const QByteArray& piece) {
        // A soft line break before the line passes 76 characters.
        if (column + piece.size() > 75) {
            out.append('=');
            out.append(eol);
            column = 0;
        }
        out.append(piece);
        column += piece.size();
    };
    const auto encoded = [](unsigned char c) { return "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'); };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes.at(i));
        const bool last = i + 1 == bytes.size();
        if ((c >= 33 && c <= 126 && c != '=') || (c == ' ' && !last)) {
            put(QByteArray(1, char(c)));
            continue;
        }
        // A UTF-8 character goes whole onto one line: readers that decode
        // line by line (vobject) cannot join a character a soft break split.
        QByteArray piece = encoded(c);
        if (c >= 0xC0) {
            while (i + 1 < bytes.size() && (static_cast<unsigned char>(bytes.at(i + 1)) & 0xC0) == 0x80)
                piece += encoded(static_cast<unsigned char>(bytes.at(++i)));
        }
        put(piece);
    }
    return out;
}

// Appends one line folded at 75 octets.
void appendFolded(QByteArray* out, const QByteArray& bytes, const QByteArray& eol)
{
    qsizetype start = 0;
    qsizetype width = kFoldWidth;
    while (bytes.size() - start > width) {
        qsizetype end = start + width;
        // Never split a UTF-8 sequence: back up to its lead byte.
        while (end > start && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out->append(bytes.mid(start, end - start));
        out->append(eol);
        out->append(' ');
        start = end;
        width = kFoldWidth - 1;
    }
    out->append(bytes.mid(start));
    out->append(eol);
}

QString paramValue(const QString& value)
{
    return value.contains(u':') || value.contains(u';') || value.contains(u',') ? u'"' + value + u'"' : value;
}

// A line as the version writes it. Parameters come as they are to be
// written; TYPE values of 2.1 bare. A 2.1 value that is not plain ASCII on
// one line goes quoted-printable in UTF-8.
QByteArray lineText(const QString& group, const QString& name, Params params, const QString& value,
                    ABCardVersion version, const QByteArray& eol)
{
    const bool quoted = version == ABCardVersion::V21 && (!isAscii(value) || value.contains(u'\n'));
    if (quoted) {
        params.append({QStringLiteral("CHARSET"), {QStringLiteral("UTF-8")}});
        params.append({QStringLiteral("ENCODING"), {QStringLiteral("QUOTED-PRINTABLE")}});
    }
    QString head = group.isEmpty() ? name : group + u'.' + name;
    for (const auto& [key, values] : params) {
        if (values.isEmpty())
            continue;
        if (version == ABCardVersion::V21 && key == u"TYPE") {
            for (const QString& type : values)
                head += u';' + type;
            continue;
        }
        QStringList written;
        for (const QString& v : values)
            written.append(paramValue(v));
        head += u';' + key + u'=' + written.join(u',');
    }
    QByteArray out;
    if (quoted) {
        QString text = value;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        const QByteArray headBytes = head.toUtf8() + ':';
        out = headBytes + quotedPrintable(text.toUtf8(), eol, headBytes.size());
        out.append(eol);
        return out;
    }
    appendFolded(&out, (head + u':' + value).toUtf8(), eol);
    return out;
}

QString versionTypes(const QString& type, ABCardVersion version)
{
    return version == ABCardVersion::V40 ? type.toLower() : type.toUpper();
}

QStringList typesFor(const QString& label, ABCardVersion version)
{
    QStringList types;
    for (const QString& type : ABVCard::typesOfLabel(label))
        types.append(versionTypes(type, version));
    return types;
}

QString dateText(const QDate& date, ABCardVersion version)
{
    if (date.year() == kABYearlessYear)
        return date.toString(version == ABCardVersion::V40 ? QStringLiteral("--MMdd") : QStringLiteral("--MM-dd"));
    return date.toString(version == ABCardVersion::V40 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
}

// Apple's cards say a birthday has no year by a parameter and the year 1604.
const QString kAppleOmitYear = QStringLiteral("X-APPLE-OMIT-YEAR");

QString revText(const QDateTime& rev, ABCardVersion version)
{
    return rev.toTimeZone(QTimeZone::utc())
        .toString(version == ABCardVersion::V40 ? QStringLiteral("yyyyMMdd'T'HHmmss'Z'")
                                                : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// The picture's kind, from its first bytes.
QString imageKind(const QByteArray& image)
{
    if (image.startsWith("\x89PNG"))
        return QStringLiteral("PNG");
    if (image.startsWith("GIF8"))
        return QStringLiteral("GIF");
    return QStringLiteral("JPEG");
}

QString addressPart(const QVariantMap& address, const QString& key)
{
    return address.value(key).toString();
}

QStringList addressParts(const QVariantMap& address)
{
    return {addressPart(address, kABAddressPOBoxKey), addressPart(address, kABAddressExtendedKey),
            addressPart(address, kABAddressStreetKey), addressPart(address, kABAddressCityKey),
            addressPart(address, kABAddressStateKey), addressPart(address, kABAddressZIPKey),
            addressPart(address, kABAddressCountryKey)};
}

// The parts of the person each single-valued slot stands for.
QVariant singleValue(Slot slot, const QMap<QString, QVariant>& values, const QByteArray& image,
                     const QStringList& categories)
{
    const auto text = [&](const QString& property) { return values.value(property).toString(); };
    switch (slot) {
    case Slot::Name:
        return QStringList{text(kABLastNameProperty), text(kABFirstNameProperty), text(kABMiddleNameProperty),
                           text(kABTitleProperty), text(kABSuffixProperty)};
    case Slot::Organization:
        return QStringList{text(kABOrganizationProperty), text(kABDepartmentProperty)};
    case Slot::JobTitle: return values.value(kABJobTitleProperty);
    case Slot::Nickname: return values.value(kABNicknameProperty);
    case Slot::Note: return values.value(kABNoteProperty);
    case Slot::Birthday: return values.value(kABBirthdayProperty);
    case Slot::Photo: return image.isEmpty() ? QVariant() : QVariant(image);
    case Slot::Categories: {
        QStringList sorted = categories;
        sorted.sort();
        return sorted.isEmpty() ? QVariant() : QVariant(sorted);
    }
    default: return {};
    }
}

bool hasValue(Slot slot, const QVariant& value)
{
    if (!value.isValid())
        return false;
    if (slot == Slot::Name || slot == Slot::Organization) {
        const QStringList parts = value.toStringList();
        return std::any_of(parts.cbegin(), parts.cend(), [](const QString& p) { return !p.isEmpty(); });
    }
    return true;
}

const QString* multiProperty(Slot slot)
{
    switch (slot) {
    case Slot::Address: return &kABAddressProperty;
    case Slot::Phone: return &kABPhoneProperty;
    case Slot::Email: return &kABEmailProperty;
    case Slot::Url: return &kABURLsProperty;
    case Slot::InstantMessage: return &kABInstantMessageProperty;
    case Slot::OtherDate: return &kABOtherDatesProperty;
    default: return nullptr;
    }
}

// The name a card shows: the person's name, else the company.
// A name written in Chinese, Japanese or Korean script.
bool isEastAsian(const QString& text)
{
    for (const QChar c : text) {
        switch (c.script()) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The full name in the name's own order, as phones show it: given names
// first, but family name first and without spaces for a name in an East
// Asian script (王小明, not 小明 王).
QString shownName(const QMap<QString, QVariant>& values)
{
    const auto part = [&](const QString& property) { return values.value(property).toString(); };
    const QString family = part(kABLastNameProperty);
    const QString given = part(kABFirstNameProperty);
    const QString middle = part(kABMiddleNameProperty);
    QStringList shown;
    const auto add = [&](const QString& text) {
        if (!text.isEmpty())
            shown.append(text);
    };
    add(part(kABTitleProperty));
    if (isEastAsian(family + middle + given)) {
        add(family + middle + given);
    } else {
        add(given);
        add(middle);
        add(family);
    }
    add(part(kABSuffixProperty));
    return shown.isEmpty() ? part(kABOrganizationProperty) : shown.join(u' ');
}

// Writes one card: the lines as read where their part of the person is
// the same, new lines where it changed, and what the card lacked before
// its END.
class CardWriter
{
public:
    CardWriter(const ABCardText& card, const ABPerson& person, const QMap<QString, QVariant>& values,
               const QDateTime& rev, bool fresh)
        : m_card(card)
        , m_person(person)
        , m_values(values)
        , m_rev(rev)
        , m_fresh(fresh)
        , m_version(card.version)
        , m_eol(card.eol)
    {
    }

    // The card; changed says whether anything differs from the card read.
    QByteArray write(bool* changed);

private:
    static bool isManaged(const QString& param)
    {
        return param == u"ENCODING" || param == u"CHARSET";
    }
    // The line's parameters that stay when its value is written anew.
    Params keptParams(const ABCardLine* line, bool dropTypes) const
    {
        Params params;
        if (!line)
            return params;
        for (const auto& param : line->params) {
            if (isManaged(param.first) || (dropTypes && (param.first == u"TYPE" || param.first == u"PREF"))
                || param.first == u"VALUE")
                continue;
            params.append(param);
        }
        return params;
    }
    QString group(const ABCardLine* line) const { return line ? line->group : QString(); }
    QString lineName(const ABCardLine* line, const QString& name) const
    {
        return line ? line->name : name;
    }

    QByteArray singleLine(Slot slot, const ABCardLine* like) const;
    QByteArray multiLine(Slot slot, const ABMultiValue& values, qsizetype index, const ABCardLine* like) const;
    QByteArray memberLine(const QString& member, const ABCardLine* like) const;

    const ABCardText& m_card;
    const ABPerson& m_person;
    const QMap<QString, QVariant>& m_values;
    QDateTime m_rev;
    bool m_fresh;
    ABCardVersion m_version;
    QByteArray m_eol;
};

QByteArray CardWriter::singleLine(Slot slot, const ABCardLine* like) const
{
    const QVariant value = singleValue(slot, m_values, m_person.imageData(), m_person.categories());
    const Params params = keptParams(like, false);
    const QString g = group(like);
    switch (slot) {
    case Slot::Name:
        return lineText(g, QStringLiteral("N"), params, joined(value.toStringList(), m_version), m_version, m_eol);
    case Slot::FullName:
        return lineText(g, QStringLiteral("FN"), params, escaped(shownName(m_values), m_version, false), m_version,
                        m_eol);
    case Slot::Organization:
        return lineText(g, QStringLiteral("ORG"), params,
                        joined(value.toStringList() + (like ? like->rest : QStringList()), m_version), m_version,
                        m_eol);
    case Slot::JobTitle:
        return lineText(g, QStringLiteral("TITLE"), params, escaped(value.toString(), m_version, false), m_version,
                        m_eol);
    case Slot::Nickname:
        return lineText(g, QStringLiteral("NICKNAME"), params, escaped(value.toString(), m_version, false, true),
                        m_version, m_eol);
    case Slot::Note:
        return lineText(g, QStringLiteral("NOTE"), params, escaped(value.toString(), m_version, false), m_version,
                        m_eol);
    case Slot::Birthday: {
        // A card in Apple's form keeps it: the year 1604 under its parameter,
        // which goes when the birthday gets a year.
        const QDate date = value.toDate();
        const bool appleForm = std::any_of(params.cbegin(), params.cend(),
                                           [](const auto& param) { return param.first == kAppleOmitYear; });
        Params kept = params;
        if (appleForm && date.year() != kABYearlessYear)
            kept.removeIf([](const auto& param) { return param.first == kAppleOmitYear; });
        const QString text = appleForm && date.year() == kABYearlessYear
            ? date.toString(m_version == ABCardVersion::V40 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"))
            : dateText(date, m_version);
        return lineText(g, QStringLiteral("BDAY"), kept, text, m_version, m_eol);
    }
    case Slot::Categories: {
        QStringList parts;
        for (const QString& category : m_person.categories())
            parts.append(escaped(category, m_version, false));
        return lineText(g, QStringLiteral("CATEGORIES"), params, parts.join(u','), m_version, m_eol);
    }
    case Slot::Photo: {
        Params photo = keptParams(like, true);
        const QByteArray image = m_person.imageData();
        const QString kind = imageKind(image);
        if (m_version == ABCardVersion::V40)
            return lineText(g, QStringLiteral("PHOTO"), photo,
                            QStringLiteral("data:image/%1;base64,").arg(kind.toLower())
                                + QString::fromLatin1(image.toBase64()),
                            m_version, m_eol);
        photo.append({QStringLiteral("ENCODING"),
                      {m_version == ABCardVersion::V21 ? QStringLiteral("BASE64") : QStringLiteral("b")}});
        photo.append({QStringLiteral("TYPE"), {kind}});
        return lineText(g, QStringLiteral("PHOTO"), photo, QString::fromLatin1(image.toBase64()), m_version, m_eol);
    }
    default: return {};
    }
}

QByteArray CardWriter::multiLine(Slot slot, const ABMultiValue& values, qsizetype index,
                                 const ABCardLine* like) const
{
    const ABMultiValue::Entry entry = values.entries().at(index);
    const bool primary = values.primaryIndex() == index;
    // A line whose label stays keeps its own TYPE values (WORK,CELL stays so).
    ParsedLine template_;
    if (like)
        template_.params = like->params;
    const bool sameLabel = like && ABVCard::labelOfTypes(template_.types()) == entry.label
        && slot != Slot::OtherDate;
    Params params = keptParams(like, true);
    QStringList types;
    if (sameLabel) {
        for (const QString& type : template_.values(QStringLiteral("TYPE"))) {
            for (const QString& part : type.split(u',', Qt::SkipEmptyParts)) {
                if (part.trimmed().toUpper() != u"PREF")
                    types.append(part.trimmed());
            }
        }
    } else if (slot != Slot::OtherDate) {
        types = typesFor(entry.label, m_version);
    }
    if (slot == Slot::Email && !sameLabel && m_version != ABCardVersion::V40)
        types.prepend(QStringLiteral("INTERNET"));
    if (primary && m_version != ABCardVersion::V40)
        types.append(versionTypes(QStringLiteral("PREF"), m_version));
    if (!types.isEmpty())
        params.append({QStringLiteral("TYPE"), types});
    if (primary && m_version == ABCardVersion::V40)
        params.append({QStringLiteral("PREF"), {QStringLiteral("1")}});
    const QString g = group(like);
    switch (slot) {
    case Slot::Address:
        return lineText(g, QStringLiteral("ADR"), params, joined(addressParts(entry.value.toMap()), m_version),
                        m_version, m_eol);
    case Slot::Phone: {
        QString number = entry.value.toString();
        ParsedLine likeLine;
        if (like)
            likeLine.params = like->params;
        if (like && likeLine.first(QStringLiteral("VALUE")).compare(u"uri", Qt::CaseInsensitive) == 0) {
            params.append({QStringLiteral("VALUE"), {QStringLiteral("uri")}});
            return lineText(g, QStringLiteral("TEL"), params, QStringLiteral("tel:") + number, m_version, m_eol);
        }
        return lineText(g, QStringLiteral("TEL"), params, escaped(number, m_version, false), m_version, m_eol);
    }
    case Slot::Email:
        return lineText(g, QStringLiteral("EMAIL"), params, escaped(entry.value.toString(), m_version, false),
                        m_version, m_eol);
    case Slot::Url:
        return lineText(g, QStringLiteral("URL"), params, entry.value.toString(), m_version, m_eol);
    case Slot::InstantMessage: {
        const QVariantMap im = entry.value.toMap();
        return lineText(g, QStringLiteral("IMPP"), params,
                        ABVCard::schemeOfService(im.value(kABInstantMessageServiceKey).toString()) + u':'
                            + escaped(im.value(kABInstantMessageUsernameKey).toString(), m_version, false),
                        m_version, m_eol);
    }
    case Slot::OtherDate: {
        const QString name = like ? like->name
                                  : (m_version == ABCardVersion::V40 ? QStringLiteral("ANNIVERSARY")
                                                                     : QStringLiteral("X-ANNIVERSARY"));
        if (entry.label != kABAnniversaryLabel && name == u"X-ANNIVERSARY")
            params.append({QStringLiteral("TYPE"), typesFor(entry.label, m_version)});
        return lineText(g, name, params, dateText(entry.value.toDate(), m_version), m_version, m_eol);
    }
    default: return {};
    }
}

QByteArray CardWriter::memberLine(const QString& member, const ABCardLine* like) const
{
    return lineText(group(like), lineName(like, QStringLiteral("MEMBER")), keptParams(like, false), member,
                    m_version, m_eol);
}

QByteArray CardWriter::write(bool* changed)
{
    *changed = m_fresh;
    static constexpr Slot singles[] = {Slot::Name,     Slot::Organization, Slot::JobTitle, Slot::Nickname,
                                       Slot::Birthday, Slot::Note,         Slot::Categories, Slot::Photo};
    static constexpr Slot multis[] = {Slot::Address, Slot::Phone, Slot::Email, Slot::InstantMessage, Slot::Url,
                                      Slot::OtherDate};
    QSet<Slot> changedSingles;
    for (const Slot slot : singles) {
        const QVariant before = singleValue(slot, m_card.values, m_card.image, m_card.categories);
        const QVariant now = singleValue(slot, m_values, m_person.imageData(), m_person.categories());
        if (hasValue(slot, before) != hasValue(slot, now) || (hasValue(slot, now) && before != now))
            changedSingles.insert(slot);
    }

    // Per original line of a multi-value: the entry that keeps it as it
    // is, or the entry written in its place; -1 drops it.
    struct Plan
    {
        QList<qsizetype> keep;    // by read entry: current entry kept as is, or -1
        QList<qsizetype> replace; // by read entry: current entry written in its place, or -1
        QList<qsizetype> extra;   // current entries after the last line
        ABMultiValue now;
    };
    QMap<Slot, Plan> plans;
    const auto planOf = [&](const ABMultiValue& before, const ABMultiValue& now) {
        Plan plan;
        plan.now = now;
        const QList<ABMultiValue::Entry> read = before.entries();
        const QList<ABMultiValue::Entry> current = now.entries();
        plan.keep.fill(-1, read.size());
        plan.replace.fill(-1, read.size());
        QList<bool> taken(current.size(), false);
        for (qsizetype i = 0; i < read.size(); ++i) {
            for (qsizetype j = 0; j < current.size(); ++j) {
                if (!taken.at(j) && read.at(i) == current.at(j)
                    && (i == before.primaryIndex()) == (j == now.primaryIndex())) {
                    plan.keep[i] = j;
                    taken[j] = true;
                    break;
                }
            }
        }
        qsizetype next = 0;
        for (qsizetype i = 0; i < read.size(); ++i) {
            if (plan.keep.at(i) >= 0)
                continue;
            while (next < current.size() && taken.at(next))
                ++next;
            if (next < current.size()) {
                plan.replace[i] = next;
                taken[next] = true;
            }
        }
        for (qsizetype j = 0; j < current.size(); ++j) {
            if (!taken.at(j))
                plan.extra.append(j);
        }
        return plan;
    };
    for (const Slot slot : multis) {
        const QString& property = *multiProperty(slot);
        plans.insert(slot, planOf(m_card.values.value(property).value<ABMultiValue>(),
                                  m_values.value(property).value<ABMultiValue>()));
    }
    // A group card's members, as a multi-value of texts.
    ABMultiValue membersBefore, membersNow;
    for (const QString& member : m_card.members)
        membersBefore.addValue(member, QString());
    for (const QString& member : m_person.members())
        membersNow.addValue(member, QString());
    const Plan members = planOf(membersBefore, membersNow);

    QSet<Slot> written;
    QMap<Slot, qsizetype> lastLine;
    for (qsizetype i = 0; i < m_card.lines.size(); ++i)
        lastLine[m_card.lines.at(i).slot] = i;
    const bool nameChanged = changedSingles.contains(Slot::Name)
        || (changedSingles.contains(Slot::Organization) && shownName(m_card.values) != shownName(m_values));

    const auto extrasOf = [&](Slot slot) {
        QByteArray lines;
        if (slot == Slot::Member) {
            for (const qsizetype j : members.extra)
                lines += memberLine(membersNow.valueAtIndex(j).toString(), nullptr);
            return lines;
        }
        const Plan& plan = plans[slot];
        for (const qsizetype j : plan.extra)
            lines += multiLine(slot, plan.now, j, nullptr);
        return lines;
    };
    // One chunk per line read: its text as written now.
    QList<QByteArray> chunks;
    qsizetype revChunk = -1;
    for (qsizetype i = 0; i < m_card.lines.size(); ++i) {
        const ABCardLine& line = m_card.lines.at(i);
        const Slot slot = line.slot;
        QByteArray text = line.raw;
        if (slot == Slot::End) {
            // What the card did not have before goes in before its end.
            QByteArray added;
            if (m_fresh && !written.contains(Slot::Name)) {
                added += singleLine(Slot::Name, nullptr);
                added += singleLine(Slot::FullName, nullptr);
                written.insert(Slot::Name);
            }
            for (const Slot single : singles) {
                if (!written.contains(single) && changedSingles.contains(single)
                    && hasValue(single, singleValue(single, m_values, m_person.imageData(), m_person.categories())))
                    added += singleLine(single, nullptr);
            }
            for (const Slot multi : multis) {
                if (!lastLine.contains(multi))
                    added += extrasOf(multi);
            }
            if (!lastLine.contains(Slot::Member))
                added += extrasOf(Slot::Member);
            if (!added.isEmpty())
                *changed = true;
            // A card written anew says its name, as 3.0 and 4.0 readers ask.
            if (*changed && !m_fresh && !lastLine.contains(Slot::FullName) && !shownName(m_values).isEmpty())
                added += singleLine(Slot::FullName, nullptr);
            if (*changed && revChunk < 0)
                added += lineText({}, QStringLiteral("REV"), {}, revText(m_rev, m_version), m_version, m_eol);
            chunks.append(added + text + line.trailing);
            continue;
        }
        if (slot == Slot::Rev) {
            revChunk = chunks.size();
        } else if (slot == Slot::FullName) {
            if (nameChanged) {
                text = singleLine(Slot::FullName, &line);
                *changed = true;
            }
        } else if (std::find(std::begin(singles), std::end(singles), slot) != std::end(singles)) {
            if (written.contains(slot)) {
                // A second line of a slot that takes every line (CATEGORIES).
                if (changedSingles.contains(slot))
                    text.clear();
            } else if (changedSingles.contains(slot)) {
                const bool present = hasValue(slot, singleValue(slot, m_values, m_person.imageData(),
                                                                 m_person.categories()));
                text = present ? singleLine(slot, &line) : QByteArray();
                *changed = true;
            }
            written.insert(slot);
        } else if (plans.contains(slot) && line.entry >= 0) {
            const Plan& plan = plans[slot];
            if (plan.keep.value(line.entry, -1) < 0) {
                const qsizetype replacement = plan.replace.value(line.entry, -1);
                text = replacement >= 0 ? multiLine(slot, plan.now, replacement, &line) : QByteArray();
                *changed = true;
            }
            if (lastLine.value(slot) == i && !plan.extra.isEmpty()) {
                text += extrasOf(slot);
                *changed = true;
            }
        } else if (slot == Slot::Member && line.entry >= 0) {
            if (members.keep.value(line.entry, -1) < 0) {
                const qsizetype replacement = members.replace.value(line.entry, -1);
                text = replacement >= 0 ? memberLine(membersNow.valueAtIndex(replacement).toString(), &line)
                                        : QByteArray();
                *changed = true;
            }
            if (lastLine.value(slot) == i && !members.extra.isEmpty()) {
                text += extrasOf(slot);
                *changed = true;
            }
        }
        chunks.append(text + line.trailing);
    }
    if (!*changed)
        return {};
    // The REV line says when the card changed.
    if (revChunk >= 0) {
        const ABCardLine& revLine = m_card.lines.at(lastLine.value(Slot::Rev));
        chunks[revChunk] = lineText(revLine.group, revLine.name, {}, revText(m_rev, m_version), m_version, m_eol)
            + revLine.trailing;
    }
    QByteArray out = m_card.head;
    for (const QByteArray& chunk : std::as_const(chunks))
        out += chunk;
    return out + m_card.tail;
}

} // namespace

QStringList ABVCard::typesOfLabel(const QString& label)
{
    for (const LabelTypes& row : labelTable()) {
        if (*row.label == label)
            return row.types;
    }
    return {QStringLiteral("OTHER")};
}

QString ABVCard::labelOfTypes(const QStringList& types)
{
    QSet<QString> wanted;
    for (const QString& type : types)
        wanted.insert(type.trimmed().toUpper());
    // The most telling type decides: a work mobile is a mobile, a fax
    // without a place a home fax, as phones take them.
    if (wanted.contains(QStringLiteral("PAGER")))
        return kABPhonePagerLabel;
    if (wanted.contains(QStringLiteral("CELL")) || wanted.contains(QStringLiteral("MOBILE")))
        return kABPhoneMobileLabel;
    if (wanted.contains(QStringLiteral("X-IPHONE")) || wanted.contains(QStringLiteral("IPHONE")))
        return kABPhoneiPhoneLabel;
    if (wanted.contains(QStringLiteral("FAX")))
        return wanted.contains(QStringLiteral("WORK")) ? kABPhoneWorkFAXLabel : kABPhoneHomeFAXLabel;
    if (wanted.contains(QStringLiteral("MAIN")) || wanted.contains(QStringLiteral("X-MAIN")))
        return kABPhoneMainLabel;
    if (wanted.contains(QStringLiteral("HOME")))
        return kABHomeLabel;
    if (wanted.contains(QStringLiteral("WORK")))
        return kABWorkLabel;
    return kABOtherLabel;
}

QString ABVCard::schemeOfService(const QString& service)
{
    for (const ServiceScheme& row : serviceSchemes) {
        if (*row.service == service)
            return QString::fromLatin1(row.scheme);
    }
    return QStringLiteral("x-other");
}

QString ABVCard::serviceOfScheme(const QString& scheme)
{
    for (const ServiceScheme& row : serviceSchemes) {
        if (scheme.compare(QLatin1String(row.scheme), Qt::CaseInsensitive) == 0)
            return *row.service;
    }
    return kABInstantMessageServiceOther;
}

QString ABVCard::uidOf(const QByteArray& text)
{
    const QByteArray bounded = text.left(kMaxCardBytes);
    QList<LogicalLine> lines;
    QByteArray head, eol;
    QString why;
    if (!logicalLines(bounded, &lines, &head, &eol, &why))
        return {};
    for (const LogicalLine& line : std::as_const(lines)) {
        ParsedLine parsed;
        if (parseLine(line.text, &parsed, &why) && parsed.name == u"UID")
            return unescaped(textOf(parsed)).trimmed();
    }
    return {};
}

QByteArray ABVCard::write(const ABPerson& person, const QDateTime& rev, bool* written)
{
    ABCardText fresh;
    const ABCardText* card = person.m_card.get();
    if (!card) {
        // A new card: its skeleton, then every value as an addition.
        const QByteArray eol = fresh.eol;
        fresh.lines.append({"BEGIN:VCARD" + eol, {}, {}, QStringLiteral("BEGIN"), {}, Slot::Begin, -1, {}});
        fresh.lines.append({"VERSION:3.0" + eol, {}, {}, QStringLiteral("VERSION"), {}, Slot::Other, -1, {}});
        fresh.lines.append(
            {lineText({}, QStringLiteral("UID"), {}, escaped(person.uniqueId(), ABCardVersion::V30, false),
                      ABCardVersion::V30, eol),
             {}, {}, QStringLiteral("UID"), {}, Slot::Uid, -1, {}});
        fresh.lines.append({"END:VCARD" + eol, {}, {}, QStringLiteral("END"), {}, Slot::End, -1, {}});
        card = &fresh;
    }
    bool changed = false;
    CardWriter writer(*card, person, person.m_values, rev, !person.m_card);
    const QByteArray text = writer.write(&changed);
    if (written)
        *written = changed;
    if (!changed) {
        QByteArray same = card->head;
        for (const ABCardLine& line : card->lines)
            same += line.raw + line.trailing;
        return same + card->tail;
    }
    return text;
}

std::shared_ptr<ABPerson> ABVCard::read(const QByteArray& bytes, const QString& fallbackUid, QDateTime* rev,
                                         QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::shared_ptr<ABPerson>();
    };
    if (bytes.size() > kMaxCardBytes)
        return fail(QStringLiteral("the card is larger than %1 bytes").arg(kMaxCardBytes));
    auto card = std::make_shared<ABCardText>();
    QList<LogicalLine> lines;
    QString why;
    if (!logicalLines(bytes, &lines, &card->head, &card->eol, &why))
        return fail(why);
    if (lines.isEmpty() || lines.first().text.trimmed().toUpper() != "BEGIN:VCARD")
        return fail(QStringLiteral("no BEGIN:VCARD"));

    QString uid;
    QMap<QString, QVariant> values;
    ABMultiValue addresses, phones, emails, ims, urls, dates;
    // A multi-value's preferred entry: the lowest PREF, a PREF type first.
    QMap<const ABMultiValue*, std::pair<int, qsizetype>> preferred;
    QStringList categories, members;
    QByteArray image;
    QDateTime revision;
    QString shown;
    bool groupCard = false;
    bool ended = false;
    card->version = ABCardVersion::V30;
    card->lines.append({lines.first().raw, lines.first().trailing, {}, QStringLiteral("BEGIN"), {}, Slot::Begin, -1, {}});
    qsizetype endAt = -1;
    const auto unescapedText = [&](const QString& value) { return unescaped(value, card->version == ABCardVersion::V21); };
    const auto split = [&](const QString& value, QChar separator) {
        return splitUnescaped(value, separator, card->version == ABCardVersion::V21);
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const LogicalLine& logical = lines.at(i);
        ParsedLine line;
        if (!parseLine(logical.text, &line, &why))
            return fail(QStringLiteral("line %1 %2").arg(logical.number).arg(why));
        ABCardLine kept{logical.raw, logical.trailing, line.group, line.name, line.params, Slot::Other, -1, {}};
        const QString& name = line.name;
        const auto addTo = [&](ABMultiValue& multi, const QVariant& value, const QString& label, Slot slot) {
            kept.slot = slot;
            kept.entry = multi.count();
            multi.addValue(value, label);
            int rank = 101;
            if (line.types().contains(QStringLiteral("PREF")))
                rank = 1;
            bool numeric = false;
            const int pref = line.first(QStringLiteral("PREF")).toInt(&numeric);
            if (numeric && pref >= 1 && pref <= 100)
                rank = std::min(rank, pref);
            if (rank <= 100 && (!preferred.contains(&multi) || rank < preferred.value(&multi).first))
                preferred.insert(&multi, {rank, kept.entry});
        };
        const auto takeSingle = [&](const QString& property, const QVariant& value, Slot slot) {
            if (values.contains(property) || !value.isValid())
                return;
            values.insert(property, value);
            kept.slot = slot;
        };
        if (name == u"END") {
            ended = true;
            kept.slot = Slot::End;
            card->lines.append(kept);
            endAt = i;
            break;
        }
        const QString label = labelOfTypes(line.types());
        if (name == u"VERSION") {
            const QString version = textOf(line).trimmed();
            card->version = version.startsWith(u"2.") ? ABCardVersion::V21
                : version.startsWith(u"4.")           ? ABCardVersion::V40
                                                      : ABCardVersion::V30;
        } else if (name == u"UID") {
            if (uid.isEmpty()) {
                uid = unescapedText(textOf(line)).trimmed();
                kept.slot = Slot::Uid;
            }
        } else if (name == u"FN") {
            if (shown.isNull())
                shown = unescapedText(textOf(line)).trimmed();
            kept.slot = Slot::FullName;
        } else if (name == u"N") {
            if (std::none_of(card->lines.cbegin(), card->lines.cend(),
                                [](const ABCardLine& l) { return l.slot == Slot::Name; })) {
                const QStringList parts = split(textOf(line), u';');
                const QString* properties[] = {&kABLastNameProperty, &kABFirstNameProperty, &kABMiddleNameProperty,
                                               &kABTitleProperty, &kABSuffixProperty};
                for (qsizetype k = 0; k < parts.size() && k < 5; ++k) {
                    const QString part = parts.at(k).trimmed();
                    if (!part.isEmpty())
                        values.insert(*properties[k], part);
                }
                kept.slot = Slot::Name;
            }
        } else if (name == u"ORG") {
            if (!std::any_of(card->lines.cbegin(), card->lines.cend(),
                             [](const ABCardLine& l) { return l.slot == Slot::Organization; })) {
                const QStringList parts = split(textOf(line), u';');
                if (!parts.value(0).isEmpty())
                    values.insert(kABOrganizationProperty, parts.value(0));
                if (!parts.value(1).isEmpty())
                    values.insert(kABDepartmentProperty, parts.value(1));
                kept.slot = Slot::Organization;
                kept.rest = parts.mid(2);
            }
        } else if (name == u"TITLE") {
            takeSingle(kABJobTitleProperty, unescapedText(textOf(line)), Slot::JobTitle);
        } else if (name == u"NICKNAME") {
            takeSingle(kABNicknameProperty, unescapedText(textOf(line)), Slot::Nickname);
        } else if (name == u"NOTE") {
            takeSingle(kABNoteProperty, unescapedText(textOf(line)), Slot::Note);
        } else if (name == u"ADR") {
            const QStringList parts = split(textOf(line), u';');
            QVariantMap address;
            const QString* keys[] = {&kABAddressPOBoxKey,  &kABAddressExtendedKey, &kABAddressStreetKey,
                                     &kABAddressCityKey,   &kABAddressStateKey,    &kABAddressZIPKey,
                                     &kABAddressCountryKey};
            for (qsizetype k = 0; k < parts.size() && k < 7; ++k) {
                if (!parts.at(k).isEmpty())
                    address.insert(*keys[k], parts.at(k));
            }
            addTo(addresses, address, label, Slot::Address);
        } else if (name == u"TEL") {
            QString number = unescapedText(textOf(line)).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            addTo(phones, number, label, Slot::Phone);
        } else if (name == u"EMAIL") {
            addTo(emails, unescapedText(textOf(line)).trimmed(), label, Slot::Email);
        } else if (name == u"URL") {
            addTo(urls, unescapedText(textOf(line)).trimmed(), label, Slot::Url);
        } else if (name == u"IMPP") {
            const QString value = unescapedText(textOf(line)).trimmed();
            const qsizetype colon = value.indexOf(u':');
            QVariantMap im;
            im.insert(kABInstantMessageServiceKey,
                      colon < 0 ? kABInstantMessageServiceOther : serviceOfScheme(value.left(colon)));
            im.insert(kABInstantMessageUsernameKey, colon < 0 ? value : value.mid(colon + 1));
            addTo(ims, im, label, Slot::InstantMessage);
        } else if (name == u"BDAY") {
            takeSingle(kABBirthdayProperty, [&] {
                const QDate date = dateOf(textOf(line));
                return date.isValid() ? QVariant(date) : QVariant();
            }(), Slot::Birthday);
        } else if (name == u"ANNIVERSARY" || name == u"X-ANNIVERSARY" || name == u"X-EVOLUTION-ANNIVERSARY") {
            if (const QDate date = dateOf(textOf(line)); date.isValid())
                addTo(dates, date, line.types().isEmpty() ? kABAnniversaryLabel : label, Slot::OtherDate);
        } else if (name == u"CATEGORIES") {
            for (const QString& category : split(textOf(line), u',')) {
                const QString trimmed = category.trimmed();
                if (!trimmed.isEmpty() && !categories.contains(trimmed))
                    categories.append(trimmed);
            }
            kept.slot = Slot::Categories;
        } else if (name == u"PHOTO") {
            if (image.isEmpty()) {
                if (const auto picture = imageOf(line); picture && !picture->isEmpty()) {
                    image = *picture;
                    kept.slot = Slot::Photo;
                }
            }
        } else if (name == u"REV") {
            revision = revOf(textOf(line));
            kept.slot = Slot::Rev;
        } else if (name == u"KIND" || name == u"X-ADDRESSBOOKSERVER-KIND") {
            groupCard = groupCard || textOf(line).trimmed().compare(u"group", Qt::CaseInsensitive) == 0;
        } else if (name == u"MEMBER" || name == u"X-ADDRESSBOOKSERVER-MEMBER") {
            kept.slot = Slot::Member;
            kept.entry = members.size();
            members.append(unescapedText(textOf(line)).trimmed());
        }
        card->lines.append(kept);
    }
    if (!ended)
        return fail(QStringLiteral("no END:VCARD"));
    for (qsizetype i = endAt + 1; i < lines.size(); ++i)
        card->tail += lines.at(i).raw;

    for (auto it = preferred.cbegin(); it != preferred.cend(); ++it)
        const_cast<ABMultiValue*>(it.key())->setPrimaryIndex(it.value().second);
    const std::pair<const QString*, ABMultiValue*> multis[] = {
        {&kABAddressProperty, &addresses}, {&kABPhoneProperty, &phones},          {&kABEmailProperty, &emails},
        {&kABURLsProperty, &urls},         {&kABInstantMessageProperty, &ims}, {&kABOtherDatesProperty, &dates}};
    for (const auto& [property, multi] : multis) {
        if (multi->count() > 0)
            values.insert(*property, QVariant::fromValue(*multi));
    }
    auto person = std::make_shared<ABPerson>(uid.isEmpty() ? fallbackUid : uid);
    person->m_values = values;
    person->m_categories = categories;
    person->m_image = image;
    person->m_groupCard = groupCard;
    person->m_members = members;
    person->m_shownName = shown;
    card->values = values;
    card->image = image;
    card->categories = categories;
    card->members = members;
    person->m_card = card;
    if (rev)
        *rev = revision;
    return person;
}
