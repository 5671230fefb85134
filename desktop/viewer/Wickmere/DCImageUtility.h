#pragma once
// Pictures read whole from their files, for the editor and for the pages
// that write photos back: the file's first image, its properties and its
// metadata, all from one read of the file; and files written whole in their
// place.
#include "OBLPhotoMetadata.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <memory>

class OBLError;
class QPainter;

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

    // Shrunk, keeping its aspect, until it fits the bounds; never enlarged.
    static QSizeF fitSize(const QSizeF& size, const QSizeF& inSize);
    // Shrunk to the bounds' height when taller, then widened to their width
    // when narrower.
    static QSizeF fitoutSize(const QSizeF& size, const QSizeF& inSize);
    // fitSize centred in the bounds.
    static QRectF frameSize(const QSizeF& size, const QSizeF& inSize);
    static double degreesToRadians(double degrees);
    // The file's first image turned upright, scaled to at most maxPixelSize
    // on its longer side when that is above 0; null when it does not load.
    static QImage loadImageFromContentsOfFile(const QString& path, double withMaxPixelSize);

    // The painter transform of a y-up frame (origin bottom left) over a
    // device of the given height, so that the editor's geometry draws as it
    // reads.
    static QTransform yUpTransform(qreal height);
    // Draws the image upright into a rectangle of a y-up frame (its top row
    // at the rectangle's top edge).
    static void drawImageInRect(QPainter* painter, const QRectF& rect, const QImage& image);
};
