#pragma once
// The metadata of one photo (EXIF, IPTC, XMP and the comment) read and
// written over libexiv2. Every save of a photo's pixels carries the
// original's metadata into the new file through here, so that the capture
// date, the place and the camera's notes survive an edit. The media store
// reads dates and places through libexif on its own; only writing is here.
#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class OBLError;

class OBLPhotoMetadata
{
public:
    OBLPhotoMetadata();
    ~OBLPhotoMetadata();
    OBLPhotoMetadata(OBLPhotoMetadata&& other) noexcept;
    OBLPhotoMetadata& operator=(OBLPhotoMetadata&& other) noexcept;
    OBLPhotoMetadata(const OBLPhotoMetadata& other);
    OBLPhotoMetadata& operator=(const OBLPhotoMetadata& other);

    // The blocks of a picture file, whole in memory. A picture without
    // metadata, or of a format libexiv2 does not know, reads as empty; false
    // (error set) only when libexiv2 takes the data and fails on it.
    bool readFromData(const QByteArray& contents, OBLError* error);
    bool readFromFile(const QString& path, OBLError* error);
    bool isEmpty() const;

    // The EXIF orientation, 1 to 8; 1 when there is none or it is out of range.
    int orientation() const;
    // The EXIF orientation as it stands, in range or not; none when the tag
    // is missing or holds no number.
    std::optional<qint64> orientationTag() const;
    // A tag's value as text ("Exif.Photo.DateTimeOriginal", "Iptc....",
    // "Xmp...."); empty when missing.
    QString value(const QString& key) const;

    // Puts these blocks into a freshly encoded picture file (whole in
    // memory) whose pixels are upright and of the given size: the
    // orientation tags (EXIF, XMP, IPTC) become 1 where they stood, the
    // pixel size tags of the EXIF follow the new size,
    // and the camera's embedded thumbnail, which would show the old pixels,
    // is dropped. A format that cannot hold a block gets the others; one
    // that holds none comes back unchanged. False (error set, encoded
    // unchanged) when libexiv2 fails.
    bool writeInto(QByteArray& encoded, const QSize& pixelSize, OBLError* error) const;

private:
    struct Blocks;
    std::unique_ptr<Blocks> m_blocks;
};
