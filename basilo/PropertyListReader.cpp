#include "PropertyListReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Property-list dates count from 1 January 2001.
constexpr qint64 readerEpoch = 978307200;
// A date further than this from 2001 (about 31,700 years) is no date.
constexpr double readerDateRange = 1e12;

constexpr char binaryMagic[] = "bplist00";
constexpr quint64 binaryHeadSize = 8;
constexpr quint64 binaryTrailerSize = 32;

bool readerFail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

std::optional<QDateTime> dateOfSeconds(double secondsSince2001)
{
    if (!std::isfinite(secondsSince2001) || std::fabs(secondsSince2001) > readerDateRange)
        return std::nullopt;
    const qint64 msecs = qint64(std::llround(secondsSince2001 * 1000.0)) + readerEpoch * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// --- The binary form -------------------------------------------------------

class BinaryList
{
public:
    explicit BinaryList(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(quint64(bytes.size())),
          m_budget(quint64(PropertyListReader::valueBudget(bytes.size())))
    {
    }

    std::optional<QVariant> read(QString* error)
    {
        if (!readTrailer())
            return failed(error);
        std::optional<QVariant> root = object(m_top, 0);
        if (!root)
            return failed(error);
        return root;
    }

private:
    enum class State : quint8 { Unread, Reading, Read };
    struct Entry
    {
        QVariant value;
        // How many values the object expands to, itself included.
        quint64 weight = 0;
        State state = State::Unread;
    };

    std::optional<QVariant> failed(QString* error) const
    {
        readerFail(error, QStringLiteral("the binary property list is damaged: ") + m_error);
        return std::nullopt;
    }
    bool damaged(const char* why)
    {
        if (m_error.isEmpty())
            m_error = QLatin1String(why);
        return false;
    }

    // Big-endian unsigned integer of width bytes at offset; the caller has
    // checked the bounds.
    quint64 uintAt(quint64 offset, unsigned width) const
    {
        quint64 value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | m_data[offset + i];
        return value;
    }
    // Whether count bytes from offset lie inside the objects (before the
    // offset table).
    bool inObjects(quint64 offset, quint64 count) const
    {
        return offset <= m_tableOffset && count <= m_tableOffset - offset;
    }

    bool readTrailer()
    {
        if (m_size < binaryHeadSize + binaryTrailerSize + 1)
            return damaged("it is shorter than its head and trailer");
        if (std::memcmp(m_data, binaryMagic, binaryHeadSize) != 0)
            return damaged("its head is not \"bplist00\"");
        const quint64 trailer = m_size - binaryTrailerSize;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        m_count = uintAt(trailer + 8, 8);
        m_top = uintAt(trailer + 16, 8);
        m_tableOffset = uintAt(trailer + 24, 8);
        // Writers use any width from 1 to 8 bytes (libplist writes 3).
        const auto validWidth = [](unsigned width) { return width >= 1 && width <= 8; };
        if (!validWidth(m_offsetSize) || !validWidth(m_refSize))
            return damaged("its offset or reference width is not 1 to 8 bytes");
        if (m_count == 0 || m_count > PropertyListReader::maxBinaryObjects)
            return damaged("its object count is 0 or too large");
        if (m_top >= m_count)
            return damaged("its top object is not among its objects");
        if (m_tableOffset < binaryHeadSize + 1 || m_tableOffset > trailer
            || m_count > (trailer - m_tableOffset) / m_offsetSize)
            return damaged("its offset table does not lie between the objects and the trailer");
        m_entries.resize(std::size_t(m_count));
        return true;
    }

    std::optional<quint64> offsetOf(quint64 index)
    {
        const quint64 offset = uintAt(m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < binaryHeadSize || offset >= m_tableOffset) {
            damaged("an object offset lies outside the objects");
            return std::nullopt;
        }
        return offset;
    }

    // The length of a string, data or collection: the marker's low nibble,
    // or (0xF) an integer object after the marker. at moves past it.
    std::optional<quint64> lengthAt(quint64& at, unsigned nibble)
    {
        if (nibble != 0xF)
            return nibble;
        if (!inObjects(at, 1)) {
            damaged("a length runs past the objects");
            return std::nullopt;
        }
        const uchar marker = m_data[at++];
        const unsigned width = 1u << (marker & 0x3);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3 || !inObjects(at, width)) {
            damaged("a length is no integer inside the objects");
            return std::nullopt;
        }
        const quint64 length = uintAt(at, width);
        at += width;
        return length;
    }

    // References of a collection: count of them from at.
    std::optional<std::vector<quint64>> refsAt(quint64 at, quint64 count)
    {
        if (count > (m_tableOffset - at) / m_refSize || !inObjects(at, count * m_refSize)) {
            damaged("a collection's references run past the objects");
            return std::nullopt;
        }
        std::vector<quint64> refs;
        refs.reserve(std::size_t(count));
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = uintAt(at + i * m_refSize, m_refSize);
            if (ref >= m_count) {
                damaged("a reference names no object");
                return std::nullopt;
            }
            refs.push_back(ref);
        }
        return refs;
    }

    // Adds weight to a collection's, refusing a list that expands past the budget.
    bool addWeight(quint64& total, quint64 weight)
    {
        total += weight;
        if (total > m_budget)
            return damaged("it expands to more values than its size allows");
        return true;
    }

    std::optional<QVariant> object(quint64 index, int depth)
    {
        Entry& entry = m_entries[std::size_t(index)];
        if (entry.state == State::Read)
            return entry.value;
        if (entry.state == State::Reading) {
            damaged("a collection contains itself");
            return std::nullopt;
        }
        if (depth > PropertyListReader::maxDepth) {
            damaged("its collections are nested too deeply");
            return std::nullopt;
        }
        entry.state = State::Reading;
        quint64 weight = 1;
        std::optional<QVariant> value = parse(index, depth, weight);
        // entries may not move: the vector was sized once.
        Entry& done = m_entries[std::size_t(index)];
        if (!value)
            return std::nullopt;
        done.value = *value;
        done.weight = weight;
        done.state = State::Read;
        return value;
    }

    std::optional<QVariant> parse(quint64 index, int depth, quint64& weight)
    {
        const std::optional<quint64> offset = offsetOf(index);
        if (!offset)
            return std::nullopt;
        quint64 at = *offset;
        const uchar marker = m_data[at++];
        const unsigned nibble = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (nibble == 0x8 || nibble == 0x9)
                return QVariant(nibble == 0x9);
            if (nibble == 0x0 || nibble == 0xF)
                return QVariant();
            break;
        case 0x1: {
            if (nibble > 4)
                break;
            const quint64 width = quint64(1) << nibble;
            if (!inObjects(at, width)) {
                damaged("an integer runs past the objects");
                return std::nullopt;
            }
            // A 16-byte integer holds an unsigned 64-bit value in its lower half.
            const quint64 value = width == 16 ? uintAt(at + 8, 8) : uintAt(at, unsigned(width));
            return QVariant(qint64(value));
        }
        case 0x2: {
            if (nibble != 2 && nibble != 3)
                break;
            const unsigned width = 1u << nibble;
            if (!inObjects(at, width)) {
                damaged("a real runs past the objects");
                return std::nullopt;
            }
            const quint64 bits = uintAt(at, width);
            if (width == 4) {
                float real;
                const quint32 narrow = quint32(bits);
                std::memcpy(&real, &narrow, sizeof real);
                return QVariant(double(real));
            }
            double real;
            std::memcpy(&real, &bits, sizeof real);
            return QVariant(real);
        }
        case 0x3: {
            if (nibble != 3 || !inObjects(at, 8)) {
                damaged("a date is not 8 bytes inside the objects");
                return std::nullopt;
            }
            const quint64 bits = uintAt(at, 8);
            double seconds;
            std::memcpy(&seconds, &bits, sizeof seconds);
            const std::optional<QDateTime> date = dateOfSeconds(seconds);
            if (!date) {
                damaged("a date is out of range");
                return std::nullopt;
            }
            return QVariant(*date);
        }
        case 0x4:
        case 0x5: {
            const std::optional<quint64> length = lengthAt(at, nibble);
            if (!length)
                return std::nullopt;
            if (!inObjects(at, *length)) {
                damaged("a data or text object runs past the objects");
                return std::nullopt;
            }
            const char* start = reinterpret_cast<const char*>(m_data + at);
            if ((marker >> 4) == 0x4)
                return QVariant(QByteArray(start, qsizetype(*length)));
            return QVariant(QString::fromLatin1(start, qsizetype(*length)));
        }
        case 0x6: {
            const std::optional<quint64> length = lengthAt(at, nibble);
            if (!length)
                return std::nullopt;
            if (*length > (m_tableOffset - at) / 2) {
                damaged("a UTF-16 text runs past the objects");
                return std::nullopt;
            }
            QString text(qsizetype(*length), Qt::Uninitialized);
            for (quint64 i = 0; i < *length; ++i)
                text[qsizetype(i)] = QChar(char16_t(uintAt(at + 2 * i, 2)));
            return QVariant(text);
        }
        case 0x8:
            // A keyed archive's object reference: no value of ours.
            if (!inObjects(at, nibble + 1)) {
                damaged("a UID runs past the objects");
                return std::nullopt;
            }
            return QVariant();
        case 0xA:
        case 0xB:
        case 0xC: {
            // Sets read as arrays.
            const std::optional<quint64> length = lengthAt(at, nibble);
            if (!length)
                return std::nullopt;
            const std::optional<std::vector<quint64>> refs = refsAt(at, *length);
            if (!refs)
                return std::nullopt;
            QVariantList list;
            list.reserve(qsizetype(refs->size()));
            for (const quint64 ref : *refs) {
                const std::optional<QVariant> item = object(ref, depth + 1);
                if (!item || !addWeight(weight, m_entries[std::size_t(ref)].weight))
                    return std::nullopt;
                list.append(*item);
            }
            return QVariant(list);
        }
        case 0xD: {
            const std::optional<quint64> length = lengthAt(at, nibble);
            if (!length)
                return std::nullopt;
            if (*length > (m_tableOffset - at) / 2) {
                damaged("a dictionary's references run past the objects");
                return std::nullopt;
            }
            const std::optional<std::vector<quint64>> refs = refsAt(at, 2 * *length);
            if (!refs)
                return std::nullopt;
            QVariantMap map;
            for (quint64 i = 0; i < *length; ++i) {
                const std::optional<QVariant> key = object((*refs)[std::size_t(i)], depth + 1);
                if (!key)
                    return std::nullopt;
                if (key->typeId() != QMetaType::QString) {
                    damaged("a dictionary key is no text");
                    return std::nullopt;
                }
                const QString name = key->toString();
                // A NUL would cut the key short wherever it is used as C text.
                if (name.contains(QChar(0))) {
                    damaged("a dictionary key holds a NUL character");
                    return std::nullopt;
                }
                const quint64 valueRef = (*refs)[std::size_t(*length + i)];
                const std::optional<QVariant> item = object(valueRef, depth + 1);
                if (!item || !addWeight(weight, m_entries[std::size_t(valueRef)].weight))
                    return std::nullopt;
                map.insert(name, *item);
            }
            return QVariant(map);
        }
        default:
            break;
        }
        damaged("an object has an unknown marker");
        return std::nullopt;
    }

    const uchar* m_data;
    quint64 m_size;
    quint64 m_budget;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_tableOffset = 0;
    std::vector<Entry> m_entries;
    QString m_error;
};

// --- The XML form ----------------------------------------------------------

// A reader of the XML form's small grammar only: elements without
// namespaces, the five named entities and character references, comments,
// processing instructions and CDATA; a DOCTYPE is passed over unread, so no
// entity is ever declared or expanded. Texts keep their characters as
// written (line ends and control characters too, which other writers put in
// raw), as the lists this engine wrote always read back.
class XMLList
{
public:
    explicit XMLList(const QByteArray& bytes)
        : m_at(bytes.constData()), m_begin(bytes.constData()), m_end(bytes.constData() + bytes.size()),
          m_budget(PropertyListReader::valueBudget(bytes.size()))
    {
    }

    std::optional<QVariant> read(QString* error)
    {
        std::optional<QVariant> root = document();
        if (!root) {
            readerFail(error, QStringLiteral("the XML property list is damaged (line %1): %2").arg(line()).arg(m_error));
        }
        return root;
    }

private:
    enum class TagKind { Start, End, Empty };
    struct Tag
    {
        TagKind kind = TagKind::Start;
        QByteArray name;
    };

    std::nullopt_t damaged(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return std::nullopt;
    }
    qsizetype line() const { return 1 + std::count(m_begin, m_at, '\n'); }
    bool startsWith(const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return std::size_t(m_end - m_at) >= length && std::memcmp(m_at, text, length) == 0;
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Moves past text, or to the end.
    bool skipPast(const char* text)
    {
        const std::size_t length = std::strlen(text);
        for (; std::size_t(m_end - m_at) >= length; ++m_at) {
            if (std::memcmp(m_at, text, length) == 0) {
                m_at += length;
                return true;
            }
        }
        m_at = m_end;
        return false;
    }

    // Past a comment, processing instruction or declaration the reader
    // stands on ("<!--", "<?", "<!"); false when it does not end.
    bool skipMarkup()
    {
        if (startsWith("<!--") || startsWith("<?")) {
            const bool comment = startsWith("<!--");
            if (skipPast(comment ? "-->" : "?>"))
                return true;
            damaged(comment ? QStringLiteral("a comment does not end")
                            : QStringLiteral("a processing instruction does not end"));
            return false;
        }
        // A declaration (DOCTYPE), with an internal subset in brackets.
        int brackets = 0;
        char quote = 0;
        for (m_at += 2; m_at < m_end; ++m_at) {
            const char c = *m_at;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++m_at;
                return true;
            }
        }
        damaged(QStringLiteral("a declaration does not end"));
        return false;
    }

    // The tag the reader stands on ('<' of a start, end or empty tag).
    std::optional<Tag> tag()
    {
        Tag found;
        ++m_at;
        if (m_at < m_end && *m_at == '/') {
            found.kind = TagKind::End;
            ++m_at;
        }
        const char* nameStart = m_at;
        while (m_at < m_end && !isSpace(*m_at) && *m_at != '>' && *m_at != '/')
            ++m_at;
        found.name = QByteArray(nameStart, m_at - nameStart);
        if (found.name.isEmpty())
            return damaged(QStringLiteral("a tag has no name"));
        // Attributes are passed over; a quoted value may hold '>'.
        char quote = 0;
        for (; m_at < m_end; ++m_at) {
            const char c = *m_at;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                if (m_at > nameStart && m_at[-1] == '/') {
                    if (found.kind == TagKind::End)
                        return damaged(QStringLiteral("an end tag is empty"));
                    found.kind = TagKind::Empty;
                }
                ++m_at;
                return found;
            }
        }
        return damaged(QStringLiteral("a tag does not end"));
    }

    // The text up to the next tag, entities and CDATA resolved, comments
    // left out; the reader then stands on the tag (or the end).
    std::optional<QByteArray> content()
    {
        QByteArray text;
        while (m_at < m_end) {
            const char c = *m_at;
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    m_at += 9;
                    const char* start = m_at;
                    if (!skipPast("]]>"))
                        return damaged(QStringLiteral("a CDATA section does not end"));
                    text.append(start, m_at - 3 - start);
                    continue;
                }
                if (startsWith("<!--") || startsWith("<?")) {
                    if (!skipMarkup())
                        return std::nullopt;
                    continue;
                }
                return text;
            }
            if (c == '&') {
                if (!entity(text))
                    return std::nullopt;
                continue;
            }
            const char* start = m_at;
            while (m_at < m_end && *m_at != '<' && *m_at != '&')
                ++m_at;
            text.append(start, m_at - start);
        }
        return text;
    }

    bool entity(QByteArray& text)
    {
        const char* semicolon = static_cast<const char*>(std::memchr(m_at, ';', std::min<std::ptrdiff_t>(m_end - m_at, 12)));
        if (!semicolon) {
            damaged(QStringLiteral("an entity does not end"));
            return false;
        }
        const QByteArray name(m_at + 1, semicolon - m_at - 1);
        m_at = semicolon + 1;
        static const std::pair<const char*, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entityName, character] : named) {
            if (name == entityName) {
                text.append(character);
                return true;
            }
        }
        bool ok = false;
        uint code = 0;
        if (name.startsWith("#x") || name.startsWith("#X"))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith('#'))
            code = name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            damaged(QStringLiteral("an entity is unknown: &%1;").arg(QString::fromLatin1(name.left(12))));
            return false;
        }
        const char32_t character = char32_t(code);
        text.append(QString::fromUcs4(&character, 1).toUtf8());
        return true;
    }

    // Passes over white space and comments between elements; any other
    // text there is damage.
    std::optional<Tag> nextTag()
    {
        for (;;) {
            while (m_at < m_end && isSpace(*m_at))
                ++m_at;
            if (m_at >= m_end)
                return damaged(QStringLiteral("the list ends early"));
            if (*m_at != '<')
                return damaged(QStringLiteral("text stands between elements"));
            if (startsWith("<!--") || startsWith("<?") || startsWith("<!")) {
                if (!skipMarkup())
                    return std::nullopt;
                continue;
            }
            return tag();
        }
    }

    // The text of the element whose start tag was read, up to its end tag.
    std::optional<QByteArray> text(const Tag& start)
    {
        if (start.kind == TagKind::Empty)
            return QByteArray();
        std::optional<QByteArray> body = content();
        if (!body)
            return std::nullopt;
        if (m_at >= m_end)
            return damaged(QStringLiteral("<%1> does not end").arg(QString::fromUtf8(start.name.left(40))));
        const std::optional<Tag> end = tag();
        if (!end)
            return std::nullopt;
        if (end->kind != TagKind::End || end->name != start.name)
            return damaged(QStringLiteral("<%1> holds an element").arg(QString::fromUtf8(start.name.left(40))));
        return body;
    }

    std::optional<QVariant> document()
    {
        if (startsWith("\xEF\xBB\xBF"))
            m_at += 3;
        std::optional<Tag> root = nextTag();
        if (!root)
            return damaged(m_error.isEmpty() ? QStringLiteral("it has no element") : m_error);
        if (root->kind == TagKind::End)
            return damaged(QStringLiteral("it starts with an end tag"));
        if (root->name != "plist")
            // A bare value stands for its list, as other readers take it.
            return value(*root, 0);
        if (root->kind == TagKind::Empty)
            return damaged(QStringLiteral("the plist element holds no value"));
        const std::optional<Tag> first = nextTag();
        if (!first)
            return std::nullopt;
        if (first->kind == TagKind::End)
            return damaged(QStringLiteral("the plist element holds no value"));
        // What follows the first value is not read.
        return value(*first, 0);
    }

    std::optional<QVariant> integer(const QByteArray& content)
    {
        QByteArray digits = content.trimmed();
        bool ok = false;
        const bool negative = digits.startsWith('-');
        if (digits.startsWith('+') || negative)
            digits.remove(0, 1);
        quint64 magnitude = 0;
        if (digits.startsWith("0x") || digits.startsWith("0X"))
            magnitude = digits.mid(2).toULongLong(&ok, 16);
        else if (!digits.isEmpty() && digits.at(0) >= '0' && digits.at(0) <= '9')
            magnitude = digits.toULongLong(&ok, 10);
        if (!ok || (negative && magnitude > quint64(1) << 63))
            return damaged(QStringLiteral("an integer is no number: \"%1\"").arg(QString::fromUtf8(content.left(40))));
        // Values past the signed range keep their 64 bits, as they were written.
        return QVariant(qint64(negative ? 0 - magnitude : magnitude));
    }

    std::optional<QVariant> real(const QByteArray& content)
    {
        const QByteArray number = content.trimmed().toLower();
        if (number == "nan")
            return QVariant(std::nan(""));
        if (number == "inf" || number == "+inf" || number == "infinity" || number == "+infinity")
            return QVariant(HUGE_VAL);
        if (number == "-inf" || number == "-infinity")
            return QVariant(-HUGE_VAL);
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok)
            return damaged(QStringLiteral("a real is no number: \"%1\"").arg(QString::fromUtf8(content.left(40))));
        return QVariant(value);
    }

    std::optional<QVariant> date(const QByteArray& content)
    {
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(content.trimmed()), Qt::ISODateWithMs);
        if (!when.isValid())
            return damaged(QStringLiteral("a date is no date: \"%1\"").arg(QString::fromUtf8(content.left(40))));
        // A date without a zone is a UTC time, as property lists write them.
        if (when.timeSpec() == Qt::LocalTime)
            return QVariant(QDateTime(when.date(), when.time(), QTimeZone::utc()));
        return QVariant(when.toUTC());
    }

    std::optional<QVariant> data(const QByteArray& content)
    {
        QByteArray base64;
        base64.reserve(content.size());
        for (const char c : content) {
            if (!isSpace(c))
                base64.append(c);
        }
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return damaged(QStringLiteral("a data element is not Base64"));
        return QVariant(*decoded);
    }

    // The value of the element whose start tag was read.
    std::optional<QVariant> value(const Tag& start, int depth)
    {
        if (++m_values > m_budget)
            return damaged(QStringLiteral("it holds more values than its size allows"));
        if (start.kind == TagKind::End)
            return damaged(QStringLiteral("an end tag stands where a value belongs"));
        const QByteArray& name = start.name;
        if (name == "dict" || name == "array") {
            if (depth >= PropertyListReader::maxDepth)
                return damaged(QStringLiteral("its collections are nested too deeply"));
            const bool isArray = name == "array";
            QVariantList list;
            QVariantMap map;
            if (start.kind == TagKind::Empty)
                return isArray ? QVariant(list) : QVariant(map);
            for (;;) {
                std::optional<Tag> next = nextTag();
                if (!next)
                    return std::nullopt;
                if (next->kind == TagKind::End) {
                    if (next->name != name)
                        return damaged(QStringLiteral("<%1> ends with </%2>")
                                           .arg(QString::fromUtf8(name), QString::fromUtf8(next->name.left(40))));
                    return isArray ? QVariant(list) : QVariant(map);
                }
                if (isArray) {
                    std::optional<QVariant> item = value(*next, depth + 1);
                    if (!item)
                        return std::nullopt;
                    list.append(*item);
                    continue;
                }
                if (next->name != "key")
                    return damaged(QStringLiteral("a dictionary holds a value without its key"));
                const std::optional<QByteArray> keyText = text(*next);
                if (!keyText)
                    return std::nullopt;
                const QString key = QString::fromUtf8(*keyText);
                if (key.contains(QChar(0)))
                    return damaged(QStringLiteral("a dictionary key holds a NUL character"));
                next = nextTag();
                if (!next)
                    return std::nullopt;
                if (next->kind == TagKind::End)
                    return damaged(QStringLiteral("a key has no value"));
                std::optional<QVariant> item = value(*next, depth + 1);
                if (!item)
                    return std::nullopt;
                map.insert(key, *item);
            }
        }
        if (name == "true" || name == "false") {
            const std::optional<QByteArray> body = text(start);
            if (!body)
                return std::nullopt;
            return QVariant(name == "true");
        }
        enum class Kind { String, Integer, Real, Date, Data };
        Kind kind;
        if (name == "string")
            kind = Kind::String;
        else if (name == "integer")
            kind = Kind::Integer;
        else if (name == "real")
            kind = Kind::Real;
        else if (name == "date")
            kind = Kind::Date;
        else if (name == "data")
            kind = Kind::Data;
        else
            return damaged(QStringLiteral("<%1> is no property-list element").arg(QString::fromUtf8(name.left(40))));
        const std::optional<QByteArray> body = text(start);
        if (!body)
            return std::nullopt;
        switch (kind) {
        case Kind::String: return QVariant(QString::fromUtf8(*body));
        case Kind::Integer: return integer(*body);
        case Kind::Real: return real(*body);
        case Kind::Date: return date(*body);
        case Kind::Data: return data(*body);
        }
        return std::nullopt;
    }

    const char* m_at;
    const char* m_begin;
    const char* m_end;
    qint64 m_budget;
    qint64 m_values = 0;
    QString m_error;
};

} // namespace

qint64 PropertyListReader::valueBudget(qint64 listBytes)
{
    constexpr qint64 least = 65536;
    constexpr qint64 most = 16777216;
    return std::clamp(listBytes > most ? most : listBytes * 16, least, most);
}

std::optional<QVariant> PropertyListReader::read(const QByteArray& bytes, QString* error)
{
    if (bytes.startsWith(QByteArrayView(binaryMagic, 6)))
        return readBinary(bytes, error);
    return readXML(bytes, error);
}

std::optional<QVariant> PropertyListReader::readBinary(const QByteArray& bytes, QString* error)
{
    if (bytes.size() > maxBinaryBytes) {
        readerFail(error, QStringLiteral("the binary property list is larger than %1 bytes").arg(maxBinaryBytes));
        return std::nullopt;
    }
    return BinaryList(bytes).read(error);
}

std::optional<QVariant> PropertyListReader::readXML(const QByteArray& bytes, QString* error)
{
    return XMLList(bytes).read(error);
}

std::optional<QVariant> PropertyListReader::readFile(const QString& path, QString* error)
{
    // Only a regular file is read: a pipe or a device put in a list's place
    // would hold the reader (often the main thread) at its open or its read.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        readerFail(error, QStringLiteral("%1 is no regular file").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        readerFail(error, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (file.size() > maxFileBytes) {
        readerFail(error, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxFileBytes));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        readerFail(error, QStringLiteral("%1: the property list is empty").arg(path));
        return std::nullopt;
    }
    QString why;
    std::optional<QVariant> root = read(bytes, &why);
    if (!root)
        readerFail(error, QStringLiteral("%1: %2").arg(path, why));
    return root;
}

std::optional<QVariantMap> PropertyListReader::readDictionaryFile(const QString& path, QString* error)
{
    const std::optional<QVariant> root = readFile(path, error);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantMap) {
        readerFail(error, QStringLiteral("%1: the property list holds no dictionary").arg(path));
        return std::nullopt;
    }
    return root->toMap();
}
