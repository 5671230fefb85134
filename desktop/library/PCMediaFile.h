#pragma once
// The library's record of one media file (a song, a photo or a video), the
// value the whole application passes around and the store copies into and
// out of its records. Its 28 fields are those of PCMediaFields; setting one
// keeps the given value.
#include "PCMediaFields.h"

#include <QByteArray>

#include <memory>

class PCMediaFile;
using PCMediaFilePtr = std::shared_ptr<PCMediaFile>;

class PCMediaFile
{
public:
    PCMediaFile() = default;

    // A copy of every field of any record that offers fields() (another
    // PCMediaFile, a stored record, a metadata record); null for a null
    // source.
    template<class Source>
    static PCMediaFilePtr initByMediaFile(const Source& source)
    {
        return source ? initByFields(source->fields()) : nullptr;
    }
    // The same copy of a stored record, and a name that is empty or only
    // white space becomes the last component of the path without its
    // extension.
    template<class Source>
    static PCMediaFilePtr initByDBFile(const Source& source)
    {
        return source ? initByDBFields(source->fields()) : nullptr;
    }
    static PCMediaFilePtr initByFields(const PCMediaFields& fields);
    static PCMediaFilePtr initByDBFields(const PCMediaFields& fields);
    // What initByDBFields does to the fields it copies: a name that is empty
    // or only spaces becomes the path's base name.
    static void nameStoredFields(PCMediaFields& fields);

    // The keyed archive: a QDataStream of the map from field name to value,
    // absent fields left out.
    QByteArray encodeWithCoder() const;
    // Every field the archive holds with a value of its type; bytes that are
    // no such archive give an empty record.
    static PCMediaFilePtr initWithCoder(const QByteArray& archive);

    // YES when mediaID is absent or empty.
    bool isEmpty() const;

    PC_MEDIA_FIELDS(PC_MEDIA_FIELD_ACCESSORS)

    // For videos: 1 ordinary, 16 slow motion. It is mediaSample.
    const std::optional<qint32>& mediaGalleryType() const { return m_fields.mediaSample; }
    void setMediaGalleryType(std::optional<qint32> value) { m_fields.mediaSample = value; }

    const PCMediaFields& fields() const { return m_fields; }
    PCMediaFields& fields() { return m_fields; }

    // The key under which a path is compared and looked up: composed (NFC)
    // and case-folded. mediaPath keeps the path as it is on disk; the store,
    // the caches and the scans compare this key.
    static QString pathKey(const QString& path);

private:
    PCMediaFields m_fields;
};
