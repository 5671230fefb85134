#include "PCImageParser.h"

#include "OBLQuickLook.h"

#include <QFile>
#include <QImageReader>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <optional>

namespace {

constexpr int pictureThumbnailSide = 160;

// The text of an ASCII entry, without its terminator; empty when missing.
QByteArray asciiEntry(ExifData* exif, ExifIfd ifd, ExifTag tag)
{
    const ExifEntry* entry = exif ? exif_content_get_entry(exif->ifd[ifd], tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size == 0)
        return {};
    QByteArray text(reinterpret_cast<const char*>(entry->data), qsizetype(entry->size));
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

// Degrees from three rationals (degrees, minutes, seconds); a rational with a
// zero denominator counts 0.
std::optional<double> degreesEntry(ExifData* exif, ExifTag tag)
{
    const ExifEntry* entry = exif ? exif_content_get_entry(exif->ifd[EXIF_IFD_GPS], tag) : nullptr;
    const unsigned rationalSize = exif_format_get_size(EXIF_FORMAT_RATIONAL);
    if (!entry || entry->format != EXIF_FORMAT_RATIONAL || !entry->data || entry->components < 1
        || entry->size < entry->components * rationalSize)
        return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    double value = 0;
    double unit = 1;
    for (unsigned i = 0; i < 3 && i < entry->components; ++i, unit *= 60) {
        const ExifRational part = exif_get_rational(entry->data + i * rationalSize, order);
        if (part.denominator != 0)
            value += double(part.numerator) / double(part.denominator) / unit;
    }
    return value;
}

} // namespace

void PCImageParser::ExifFree::operator()(ExifData* data) const
{
    exif_data_unref(data);
}

PCImageParser::PCImageParser(const QString& imageFile) : m_path(imageFile) {}

PCImageParser::~PCImageParser() = default;

bool PCImageParser::open()
{
    QImageReader reader(m_path);
    m_open = reader.canRead();
    if (m_open)
        m_size = reader.size();
    return m_open;
}

void PCImageParser::readProperties()
{
    if (m_propertiesRead || !m_open)
        return;
    m_propertiesRead = true;
    m_exif.reset(exif_data_new_from_file(QFile::encodeName(m_path).constData()));
}

int PCImageParser::getImageWidth()
{
    return m_open && m_size.isValid() ? m_size.width() : 0;
}

int PCImageParser::getImageHeight()
{
    return m_open && m_size.isValid() ? m_size.height() : 0;
}

QDateTime PCImageParser::getExifOriginalDate()
{
    readProperties();
    QByteArray text = asciiEntry(m_exif.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (text.isEmpty())
        text = asciiEntry(m_exif.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME);
    if (text.isEmpty())
        return {};
    // The POSIX form: digits and colons whatever the user's locale says.
    QDateTime date = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? date : QDateTime();
}

void PCImageParser::getLatitude(double* latitude, double* andLongitude)
{
    if (!latitude || !andLongitude)
        return;
    readProperties();
    ExifData* exif = m_exif.get();
    const std::optional<double> lat = degreesEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE));
    const std::optional<double> lon = degreesEntry(exif, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE));
    const QByteArray latRef = asciiEntry(exif, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF));
    const QByteArray lonRef = asciiEntry(exif, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF));
    if (!lat || !lon || latRef.isEmpty() || lonRef.isEmpty())
        return;
    if (latRef == "N")
        *latitude = *lat;
    else if (latRef == "S")
        *latitude = -*lat;
    if (lonRef == "E")
        *andLongitude = *lon;
    else if (lonRef == "W")
        *andLongitude = -*lon;
}

QImage PCImageParser::getImageThumbnail()
{
    if (!m_open)
        return {};
    const QSize box(pictureThumbnailSide, pictureThumbnailSide);
    QImage thumbnail = OBLQuickLook::thumbnailOfFile(m_path, box);
    if (!thumbnail.isNull())
        return thumbnail;
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    if (full.isNull())
        return {};
    return full.width() > pictureThumbnailSide || full.height() > pictureThumbnailSide
               ? full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : full;
}
