#pragma once
// Property lists as another program, a damaged disk or an attacker may leave
// them where the desktop reads one: each of them stopped a reader that hands
// its bytes to libplist (an assertion, a stack overflow, memory without end).
// A reader of ours must end each with an error or a harmless value. The
// binary ones are binary whatever the file's name says: a reader that tells
// the form by the name is fooled by them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <initializer_list>

namespace hostile {

struct HostileList
{
    const char* name;
    QByteArray bytes;
};

namespace detail {

inline void appendBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// A binary list of the given objects (already encoded), references and
// offsets of the given width, the first object at the top.
inline QByteArray binaryList(const QList<QByteArray>& objects, int width = 1)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, width);
    out += QByteArray(6, '\0');
    out.append(char(width));
    out.append(char(width));
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

inline QByteArray asciiString(const QByteArray& text)
{
    // Up to 14 bytes the length is the marker's; past that an integer after it.
    if (text.size() < 15)
        return char(0x50 | text.size()) + text;
    return QByteArray("\x5F\x10", 2) + char(text.size()) + text;
}

// A UTF-16 string object of at most 14 units.
inline QByteArray utf16String(const QString& text)
{
    QByteArray out(1, char(0x60 | text.size()));
    for (QChar unit : text)
        appendBigEndian(out, unit.unicode(), 2);
    return out;
}

} // namespace detail

// A dictionary whose one key is a UTF-16 text holding U+0000; 81 bytes, as
// an iTunes library file that stopped the program was.
inline QByteArray utf16NulKey()
{
    using namespace detail;
    return binaryList({QByteArray("\xD1\x01\x02", 3), utf16String(QStringLiteral("Tracks") + QChar(0) +
                                                                   QStringLiteral("Library")),
                       asciiString("Music")});
}

// A dictionary whose keys are those a reader asks for, each with a UTF-16
// text holding U+0000 as its value.
inline QByteArray utf16NulValues(std::initializer_list<const char*> keys)
{
    using namespace detail;
    QList<QByteArray> objects;
    QByteArray dict(1, char(0xD0 | int(keys.size())));
    for (int i = 0; i < int(keys.size()); ++i)
        dict.append(char(1 + i));
    for (int i = 0; i < int(keys.size()); ++i)
        dict.append(char(1 + int(keys.size())));
    objects.append(dict);
    for (const char* key : keys)
        objects.append(asciiString(QByteArray(key)));
    objects.append(utf16String(QStringLiteral("A") + QChar(0) + QStringLiteral("B")));
    return binaryList(objects);
}

// Arrays nested 200,000 deep, each holding the next.
inline QByteArray deepBinary()
{
    using namespace detail;
    constexpr int depth = 200000;
    QList<QByteArray> objects;
    objects.reserve(depth);
    for (int i = 0; i < depth - 1; ++i) {
        QByteArray array(1, char(0xA1));
        appendBigEndian(array, quint64(i + 1), 4);
        objects.append(array);
    }
    objects.append(QByteArray(1, char(0xA0)));
    return binaryList(objects, 4);
}

inline QByteArray deepXML()
{
    constexpr int depth = 200000;
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">")
           + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>\n";
}

// 143 bytes that stand for 2^26 values: each array holds the next one
// twice.
inline QByteArray sharedExpansion()
{
    using namespace detail;
    constexpr int levels = 26;
    QList<QByteArray> objects;
    for (int i = 0; i < levels - 1; ++i)
        objects.append(QByteArray(1, char(0xA2)) + char(i + 1) + char(i + 1));
    objects.append(QByteArray("\x10\x01", 2));
    return binaryList(objects);
}

// A list cut off before its trailer.
inline QByteArray truncated()
{
    return utf16NulKey().chopped(10);
}

// The table: every reader gets each of them. keys are the ones the reader
// asks its root dictionary for.
inline QList<HostileList> hostileLists(std::initializer_list<const char*> keys)
{
    return {
        {"binary list with a UTF-16 key holding U+0000", utf16NulKey()},
        {"binary list with UTF-16 values holding U+0000", utf16NulValues(keys)},
        {"truncated binary list", truncated()},
        {"binary arrays nested 200000 deep", deepBinary()},
        {"XML arrays nested 200000 deep", deepXML()},
        {"binary list sharing one array 2^26 times", sharedExpansion()},
    };
}

} // namespace hostile
