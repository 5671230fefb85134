#pragma once
// Property-list files as Qt values: string ↔ QString, integer ↔ qint64,
// real ↔ double, boolean ↔ bool, data ↔ QByteArray, date ↔ QDateTime,
// array ↔ QVariantList, dictionary ↔ QVariantMap.
// Both the XML and the binary form are read, by bounded readers of our own
// (PropertyListReader): a damaged list is an error, never an abort. Files are
// written as XML through libplist, to a temporary name beside the target and
// renamed into place.
#include <QVariant>

#include <optional>

class QString;

class PropertyList
{
public:
    PropertyList() = delete;

    // The file's root value; none when the file is missing, unreadable or
    // not a property list (error, when given, says which).
    static std::optional<QVariant> read(const QString& path, QString* error = nullptr);
    // The root dictionary; none as above and when the root is no dictionary.
    static std::optional<QVariantMap> readDictionary(const QString& path, QString* error = nullptr);

    // The value as an XML property list; false when the value holds a type
    // that has no property-list form or the file cannot be written (the old
    // file then stays as it was).
    static bool write(const QString& path, const QVariant& value);

    // The XML text of a value, and the value of a text in either form.
    static std::optional<QByteArray> toXML(const QVariant& value);
    static std::optional<QVariant> fromBytes(const QByteArray& bytes, QString* error = nullptr);
};
