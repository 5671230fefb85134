#pragma once
// Bounded readers of both property-list forms, into the Qt values that
// PropertyList hands out. A list is outside input (an iPhone backup, a
// browser's bookmarks, a library file): whatever its bytes, a read ends with
// a value or with an error that says what is damaged, in time and memory in
// proportion to the list's size. Every offset, reference and length of the
// binary form is checked against the bytes before it is followed; objects
// that the binary form shares are read once and shared again in the result
// (Qt's containers share their data), references that loop back are
// refused; nesting and the number of values the result expands to are
// capped, so that no caller walking the result runs away either.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class PropertyListReader
{
public:
    PropertyListReader() = delete;

    // Arrays and dictionaries nested deeper than this are a damaged list.
    static constexpr int maxDepth = 512;
    // The most values a list may expand to: 16 per byte of the list (far more
    // than any list written by a program has), at least 65,536 and at most
    // 16,777,216.
    static qint64 valueBudget(qint64 listBytes);
    // The binary form packs one value into a byte or two: its lists are
    // capped below the XML form's.
    static constexpr qint64 maxBinaryBytes = 64LL * 1024 * 1024;
    static constexpr quint64 maxBinaryObjects = 1ULL << 22;

    // The form is told by the "bplist00" head.
    static std::optional<QVariant> read(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<QVariant> readBinary(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<QVariant> readXML(const QByteArray& bytes, QString* error = nullptr);

    // A file's list, of either form whatever its name says. Only a regular
    // file no larger than maxFileBytes is read; an empty, missing or damaged
    // file, or another kind of file (a pipe, a device), is an error that
    // names the file.
    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;
    static std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);
    // As readFile, for a list whose root must be a dictionary.
    static std::optional<QVariantMap> readDictionaryFile(const QString& path, QString* error = nullptr);
};
