#pragma once
// The 28 fields every media record of the library carries under the same
// names: the library's own record, the stored record and the metadata
// reader's record. Each field may be absent: a missing value is not 0 or "".
// PC_MEDIA_FIELDS is the one table of them, in the store's order; the
// records, the archive, the store's columns and updates by field name are all
// made from it.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <type_traits>

#define PC_MEDIA_FIELDS(X)                                                                                 \
    X(QString, mediaID, setMediaID)                                                                        \
    X(QString, mediaParentID, setMediaParentID)                                                            \
    X(QString, mediaRootID, setMediaRootID)                                                                \
    X(QString, mediaProtocol, setMediaProtocol)                                                            \
    X(QString, mediaName, setMediaName)                                                                    \
    X(QString, mediaPath, setMediaPath)                                                                    \
    X(QString, mediaClass, setMediaClass)                                                                  \
    X(qint64, mediaSize, setMediaSize)                                                                     \
    X(QString, mediaAlbum, setMediaAlbum)                                                                  \
    X(QString, mediaArtist, setMediaArtist)                                                                \
    X(double, mediaDuration, setMediaDuration)                                                             \
    X(QString, mediaGenre, setMediaGenre)                                                                  \
    X(QDateTime, mediaDate, setMediaDate)                                                                  \
    X(QString, mediaMonthYearDate, setMediaMonthYearDate)                                                  \
    X(QString, mediaRes, setMediaRes)                                                                      \
    X(qint32, mediaTrackNumber, setMediaTrackNumber)                                                       \
    X(qint32, mediaBitrate, setMediaBitrate)                                                               \
    X(qint32, mediaSample, setMediaSample)                                                                 \
    X(qint32, mediaType, setMediaType)                                                                     \
    X(qint32, mediaThumbnail, setMediaThumbnail)                                                           \
    X(QString, mediaLongitude, setMediaLongitude)                                                          \
    X(QString, mediaLatitude, setMediaLatitude)                                                            \
    X(QString, mediaCityAndCountry, setMediaCityAndCountry)                                                \
    X(qint32, mediaRating, setMediaRating)                                                                 \
    X(qint32, mediaPlayFrequency, setMediaPlayFrequency)                                                   \
    X(QDateTime, mediaImportDate, setMediaImportDate)                                                      \
    X(QString, mediaReleaseDate, setMediaReleaseDate)                                                      \
    X(QDateTime, mediaOriginalDate, setMediaOriginalDate)

// A getter named after the field and its setter, over a PCMediaFields member
// called m_fields; for the record classes.
#define PC_MEDIA_FIELD_ACCESSORS(Type, name, setter)                                                       \
    const std::optional<Type>& name() const { return m_fields.name; }                                      \
    void setter(std::optional<Type> value) { m_fields.name = std::move(value); }

struct PCMediaFields
{
#define PC_MEDIA_FIELD_MEMBER(Type, name, setter) std::optional<Type> name;
    PC_MEDIA_FIELDS(PC_MEDIA_FIELD_MEMBER)
#undef PC_MEDIA_FIELD_MEMBER

    bool operator==(const PCMediaFields&) const = default;

    // Calls visit(name, field) for each field in the table's order; name is
    // the field's name as a Latin-1 C string.
    template<class Self, class Visitor>
    static void forEach(Self& self, Visitor&& visit)
    {
#define PC_MEDIA_FIELD_VISIT(Type, name, setter) visit(#name, self.name);
        PC_MEDIA_FIELDS(PC_MEDIA_FIELD_VISIT)
#undef PC_MEDIA_FIELD_VISIT
    }

    static bool isField(QStringView name);
    // The field's value; an invalid variant for an absent value or a name
    // that is no field.
    QVariant value(QStringView name) const;
    // Sets the field from a value of its type (numbers convert between
    // integer and floating kinds; a null or invalid variant clears it). NO,
    // changing nothing, for a name that is no field or a value that does not
    // convert.
    bool setValue(QStringView name, const QVariant& value);
};
