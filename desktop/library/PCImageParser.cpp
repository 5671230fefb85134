#include "PCImageParser.h"

#include "OBLImageFile.h"
#include "OBLQuickLook.h"

#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <QVarLengthArray>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int pictureThumbnailSide = 160;
// A head with more segments than this before its frame is not a picture a
// camera made; QImageReader decides about it.
constexpr int maxHeadSegments = 256;
// The head is read in blocks of at least this size: the first holds the
// markers and the start of the EXIF block, the next the rest of the block and
// the frame header behind it. A larger block would copy bytes never looked at.
constexpr qsizetype headBlock = 4 * 1024;
// A head up to this size stays on the stack: a heap block per picture costs
// more than its parse.
constexpr qsizetype headOnStack = 32 * 1024;
// An embedded thumbnail whose width-to-height ratio strays further than this
// from the picture's carries bars or another crop.
constexpr double thumbnailProportionTolerance = 0.02;

// The EXIF orientation (1 to 8) as a mirror, a flip, then a quarter turn
// clockwise, the order QImageReader's own transformations take.
struct Turn
{
    bool mirror;
    bool flip;
    bool quarter;
};
constexpr Turn orientations[] = {
    {false, false, false}, {true, false, false}, {true, true, false}, {false, true, false},
    {false, true, true},   {false, false, true}, {true, false, true}, {true, true, true},
};

QImage upright(const QImage& image, int orientation)
{
    if (orientation < 1 || orientation > int(std::size(orientations)))
        return image;
    const Turn& turn = orientations[orientation - 1];
    QImage turned = image.mirrored(turn.mirror, turn.flip);
    if (turn.quarter)
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

int orientationEntry(ExifData* exif)
{
    const ExifEntry* entry = exif ? exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_SHORT || !entry->data || entry->size < 2)
        return 1;
    return exif_get_short(entry->data, exif_data_get_byte_order(exif));
}

bool isFrameMarker(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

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
    if (readJpegHead()) {
        m_open = true;
        return true;
    }
    OBLImageFile file(m_path);
    QImageReader& reader = file.reader();
    m_open = reader.canRead();
    if (m_open)
        m_size = reader.size();
    return m_open;
}

// One pass over a JPEG's segments up to its frame header: the first EXIF
// block is kept, every other segment skipped, the pixels never read. The head
// comes in as few reads as it takes (two for a camera's), and libexif parses
// the EXIF block where it lies in that buffer. False leaves the parser as it
// was, for QImageReader to judge the file.
bool PCImageParser::readJpegHead()
{
    struct Descriptor
    {
        const int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } const file{::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0)
        return false;
    QVarLengthArray<char, headOnStack> head;
    bool atEnd = false;
    // Whether the first `end` bytes of the file are in head.
    const auto have = [&](qsizetype end) {
        while (head.size() < end && !atEnd) {
            const qsizetype from = head.size();
            // Past the stack the head doubles, so a long one is not copied
            // over and over.
            const qsizetype want = std::max({end - from, headBlock, from >= headOnStack ? from : 0});
            head.resize(from + want);
            ssize_t got = 0;
            do
                got = ::pread(fd, head.data() + from, size_t(want), off_t(from));
            while (got < 0 && errno == EINTR);
            head.resize(from + std::max<qsizetype>(got, 0));
            atEnd = got <= 0;
        }
        return head.size() >= end;
    };
    const auto byteAt = [&head](qsizetype at) { return uchar(head[at]); };
    if (!have(2) || byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return false;
    qsizetype at = 2;
    qsizetype exifStart = -1;
    qsizetype exifLength = 0;
    for (int segment = 0; segment < maxHeadSegments; ++segment) {
        if (!have(at + 1) || byteAt(at) != 0xFF)
            return false;
        do {
            ++at;
            if (!have(at + 1))
                return false;
        } while (byteAt(at) == 0xFF);
        const uchar marker = byteAt(at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return false;
        if (!have(at + 2))
            return false;
        const qsizetype length = byteAt(at) << 8 | byteAt(at + 1);
        if (length < 2)
            return false;
        const qsizetype payload = at + 2;
        if (isFrameMarker(marker)) {
            if (length < 2 + 5 || !have(payload + 5))
                return false;
            const QSize size(byteAt(payload + 3) << 8 | byteAt(payload + 4),
                             byteAt(payload + 1) << 8 | byteAt(payload + 2));
            // A height of 0 is given later in the scan; the decoder finds it.
            if (size.isEmpty())
                return false;
            m_size = size;
            if (exifStart >= 0)
                m_exif.reset(exif_data_new_from_data(reinterpret_cast<const unsigned char*>(head.constData()) + exifStart,
                                                     unsigned(exifLength)));
            m_propertiesRead = true;
            return true;
        }
        at = payload + length - 2;
        if (marker == 0xE1 && exifStart < 0) {
            if (!have(at))
                return false;
            if (QByteArrayView(head.constData() + payload, length - 2).startsWith(QByteArrayView("Exif\0\0", 6))) {
                exifStart = payload;
                exifLength = length - 2;
            }
        }
    }
    return false;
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
    // The POSIX form "yyyy:MM:dd HH:mm:ss": digits and colons whatever the
    // user's locale says, read by position (a format parse per picture would
    // cost more than the rest of its EXIF).
    static constexpr char form[] = "dddd:dd:dd dd:dd:dd";
    if (text.size() != qsizetype(sizeof(form) - 1))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == 'd' ? !digit : text[i] != form[i])
            return {};
    }
    const auto number = [&text](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!day.isValid() || !time.isValid())
        return {};
    const QDateTime date(day, time);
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

QImage PCImageParser::getExifThumbnail()
{
    return exifThumbnailFrom(getExifThumbnailSource());
}

PCImageParser::ExifThumbnailSource PCImageParser::getExifThumbnailSource()
{
    readProperties();
    ExifData* exif = m_exif.get();
    if (!exif || !exif->data || exif->size == 0 || m_size.isEmpty())
        return {};
    return {QByteArray(reinterpret_cast<const char*>(exif->data), qsizetype(exif->size)), orientationEntry(exif),
            m_size};
}

QImage PCImageParser::exifThumbnailFrom(const ExifThumbnailSource& source)
{
    if (source.jpeg.isEmpty() || source.pictureSize.isEmpty())
        return {};
    QImage thumbnail;
    if (!thumbnail.loadFromData(source.jpeg, "JPEG") || thumbnail.isNull())
        return {};
    const double picture = double(source.pictureSize.width()) / source.pictureSize.height();
    const double own = double(thumbnail.width()) / thumbnail.height();
    if (std::abs(own / picture - 1) > thumbnailProportionTolerance)
        return {};
    return upright(thumbnail, source.orientation);
}

QImage PCImageParser::getImageThumbnail()
{
    if (!m_open)
        return {};
    const QSize box(pictureThumbnailSide, pictureThumbnailSide);
    QImage thumbnail = OBLQuickLook::thumbnailOfFile(m_path, box);
    if (!thumbnail.isNull())
        return thumbnail;
    OBLImageFile file(m_path);
    QImageReader& reader = file.reader();
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    if (full.isNull())
        return {};
    return full.width() > pictureThumbnailSide || full.height() > pictureThumbnailSide
               ? full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : full;
}
