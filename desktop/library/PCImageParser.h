#pragma once
// Pixel size, capture date, GPS position and embedded thumbnail of one
// picture. A JPEG's head is read once, up to its frame header, for the size
// and the EXIF block (parsed by libexif); other pictures take the size from
// QImageReader and EXIF from libexif's own read, on first need. Either is
// kept.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

typedef struct _ExifData ExifData;

class PCImageParser
{
public:
    explicit PCImageParser(const QString& imageFile);
    ~PCImageParser();
    PCImageParser(const PCImageParser&) = delete;
    PCImageParser& operator=(const PCImageParser&) = delete;

    // True when the file is a picture QImageReader can read.
    bool open();
    // Pixels of image 0 as stored (orientation not applied); 0 when unknown.
    int getImageWidth();
    int getImageHeight();
    // The EXIF original date-time, else the TIFF date-time, in the local time
    // zone; invalid when there is neither or it does not parse.
    QDateTime getExifOriginalDate();
    // Writes signed degrees only when the position and both references are
    // present; a reference other than N/S (E/W) leaves that value as it was.
    void getLatitude(double* latitude, double* andLongitude);
    // At most 160 pixels on its longer side, upright; null when not open.
    QImage getImageThumbnail();
    // The thumbnail the camera stored in the EXIF block, turned upright by
    // the picture's orientation; null when there is none, it does not decode,
    // or its proportions are not the picture's (a letterboxed one would show
    // its bars).
    QImage getExifThumbnail();

    // What getExifThumbnail decodes, copied out so that another thread can
    // make the thumbnail after the parser is gone.
    struct ExifThumbnailSource
    {
        QByteArray jpeg; // empty when there is none
        int orientation = 1;
        QSize pictureSize;
    };
    ExifThumbnailSource getExifThumbnailSource();
    static QImage exifThumbnailFrom(const ExifThumbnailSource& source);

private:
    struct ExifFree
    {
        void operator()(ExifData* data) const;
    };
    void readProperties();
    bool readJpegHead();

    QString m_path;
    bool m_open = false;
    bool m_propertiesRead = false;
    QSize m_size;
    std::unique_ptr<ExifData, ExifFree> m_exif;
};
