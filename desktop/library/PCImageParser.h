#pragma once
// Pixel size, capture date and GPS position of one picture: the size through
// QImageReader, EXIF and GPS through libexif. The properties are read once,
// on first need, and kept.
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

private:
    struct ExifFree
    {
        void operator()(ExifData* data) const;
    };
    void readProperties();

    QString m_path;
    bool m_open = false;
    bool m_propertiesRead = false;
    QSize m_size;
    std::unique_ptr<ExifData, ExifFree> m_exif;
};
