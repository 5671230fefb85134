#pragma once
// Pictures read whole from their files, for the editor and for the pages
// that write photos back: the file's first image, its properties and its
// metadata, all from one read of the file; and files written whole in their
// place.
#include "OBLPhotoMetadata.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>

class OBLError;

// An image source: the contents of one picture file.
class DCImageSource
{
public:
    DCImageSource(QString path, QByteArray contents, QByteArray format, OBLPhotoMetadata metadata);

    const QString& path() const { return m_path; }
    const QByteArray& contents() const { return m_contents; }
    // QImageReader's name of the format ("jpeg", "png", ...).
    const QByteArray& format() const { return m_format; }
    const OBLPhotoMetadata& metadata() const { return m_metadata; }
    int imageCount() const;
    // Of the first image: "PixelWidth" and "PixelHeight" (as stored),
    // "Orientation" (1 to 8).
    QVariantMap properties() const;
    // The first image, turned upright by the orientation; null when its
    // pixels do not decode.
    QImage image() const;

private:
    QString m_path;
    QByteArray m_contents;
    QByteArray m_format;
    OBLPhotoMetadata m_metadata;
};

class DCImageUtility
{
public:
    DCImageUtility() = delete;

    // Null when the file cannot be read or holds no picture Qt can decode.
    static std::shared_ptr<DCImageSource> loadImageSourceFromContentsOfFile(const QString& path);
    // Writes the bytes to a temporary file in path's folder and renames it
    // over path, so that a failure at any step leaves the file at path as
    // it was (and no temporary file behind). False with the error set.
    static bool writeContentsToFile(const QString& path, const QByteArray& contents, OBLError* error);
    // The picture turned upright by an EXIF orientation (1 to 8; others
    // leave it as it is).
    static QImage uprightImage(const QImage& image, int orientation);
};
