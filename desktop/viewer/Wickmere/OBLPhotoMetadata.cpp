#include "OBLPhotoMetadata.h"

#include "DCImageEditError.h"
#include "PCLogControl.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <exception>
#include <limits>
#include <mutex>

namespace {

const char* const orientationKey = "Exif.Image.Orientation";
const char* const xmpOrientationKey = "Xmp.tiff.Orientation";
const char* const iptcOrientationKey = "Iptc.Application2.ImageOrientation";

void logExiv2(int level, const char* text)
{
    PCLogControl::outputLogFormat(level >= Exiv2::LogMsg::error ? PCLogControl::levelError : PCLogControl::levelWarning,
                                  "exiv2: %s", text);
}

// libexiv2's XMP toolkit must be set up once before threads use it.
void setUpExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler(logExiv2);
        Exiv2::XmpParser::initialize();
    });
}

const Exiv2::byte* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const Exiv2::byte*>(data.constData());
}

bool canWrite(int imageType, Exiv2::MetadataId block)
{
    const Exiv2::AccessMode mode = Exiv2::ImageFactory::checkMode(imageType, block);
    return mode == Exiv2::amWrite || mode == Exiv2::amReadWrite;
}

// Keeps a pixel size tag in step with the pixels, in the tag's own width
// when the number fits it. A missing one is added: readers take the EXIF
// size for the picture's when both are there.
void setPixelCount(Exiv2::ExifData& exif, const char* key, int pixels)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end()) {
        exif[key] = uint32_t(pixels);
        return;
    }
    if (found->typeId() == Exiv2::unsignedShort && pixels <= std::numeric_limits<uint16_t>::max())
        *found = uint16_t(pixels);
    else
        *found = uint32_t(pixels);
}

} // namespace

struct OBLPhotoMetadata::Blocks
{
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    std::string comment;
};

OBLPhotoMetadata::OBLPhotoMetadata()
    : m_blocks(std::make_unique<Blocks>())
{
}

OBLPhotoMetadata::~OBLPhotoMetadata() = default;

OBLPhotoMetadata::OBLPhotoMetadata(OBLPhotoMetadata&& other) noexcept = default;

OBLPhotoMetadata& OBLPhotoMetadata::operator=(OBLPhotoMetadata&& other) noexcept = default;

OBLPhotoMetadata::OBLPhotoMetadata(const OBLPhotoMetadata& other)
    : m_blocks(std::make_unique<Blocks>(other.m_blocks ? *other.m_blocks : Blocks{}))
{
}

OBLPhotoMetadata& OBLPhotoMetadata::operator=(const OBLPhotoMetadata& other)
{
    if (this != &other)
        m_blocks = std::make_unique<Blocks>(other.m_blocks ? *other.m_blocks : Blocks{});
    return *this;
}

bool OBLPhotoMetadata::readFromData(const QByteArray& contents, OBLError* error)
{
    setUpExiv2();
    m_blocks = std::make_unique<Blocks>();
    if (contents.isEmpty()
        || Exiv2::ImageFactory::getType(bytesOf(contents), long(contents.size())) == Exiv2::ImageType::none)
        return true;
    try {
        auto image = Exiv2::ImageFactory::open(bytesOf(contents), long(contents.size()));
        image->readMetadata();
        m_blocks->exif = image->exifData();
        m_blocks->iptc = image->iptcData();
        m_blocks->xmp = image->xmpData();
        m_blocks->comment = image->comment();
        return true;
    } catch (const std::exception& failure) {
        m_blocks = std::make_unique<Blocks>();
        DCImageEditError::set(error, DCImageEditError::readCorruptFile, QString::fromLocal8Bit(failure.what()));
        return false;
    }
}

bool OBLPhotoMetadata::readFromFile(const QString& path, OBLError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_blocks = std::make_unique<Blocks>();
        DCImageEditError::set(error,
                              file.exists() ? DCImageEditError::readCorruptFile : DCImageEditError::readNoSuchFile,
                              file.errorString());
        return false;
    }
    return readFromData(file.readAll(), error);
}

bool OBLPhotoMetadata::isEmpty() const
{
    return m_blocks->exif.empty() && m_blocks->iptc.empty() && m_blocks->xmp.empty() && m_blocks->comment.empty();
}

int OBLPhotoMetadata::orientation() const
{
    const auto found = m_blocks->exif.findKey(Exiv2::ExifKey(orientationKey));
    if (found == m_blocks->exif.end() || found->count() < 1)
        return 1;
    const long value = found->toLong();
    return value >= 1 && value <= 8 ? int(value) : 1;
}

std::optional<qint64> OBLPhotoMetadata::orientationTag() const
{
    const auto found = m_blocks->exif.findKey(Exiv2::ExifKey(orientationKey));
    if (found == m_blocks->exif.end() || found->count() < 1)
        return std::nullopt;
    try {
        return qint64(found->toLong());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString OBLPhotoMetadata::value(const QString& key) const
{
    try {
        const std::string name = key.toStdString();
        if (key.startsWith(QLatin1String("Exif."))) {
            const auto found = m_blocks->exif.findKey(Exiv2::ExifKey(name));
            return found == m_blocks->exif.end() ? QString() : QString::fromStdString(found->toString());
        }
        if (key.startsWith(QLatin1String("Iptc."))) {
            const auto found = m_blocks->iptc.findKey(Exiv2::IptcKey(name));
            return found == m_blocks->iptc.end() ? QString() : QString::fromStdString(found->toString());
        }
        if (key.startsWith(QLatin1String("Xmp."))) {
            const auto found = m_blocks->xmp.findKey(Exiv2::XmpKey(name));
            return found == m_blocks->xmp.end() ? QString() : QString::fromStdString(found->toString());
        }
    } catch (const std::exception&) {
        // A key libexiv2 does not know names no tag.
    }
    return {};
}

bool OBLPhotoMetadata::writeInto(QByteArray& encoded, const QSize& pixelSize, OBLError* error) const
{
    setUpExiv2();
    if (isEmpty())
        return true;
    const int type = Exiv2::ImageFactory::getType(bytesOf(encoded), long(encoded.size()));
    if (type == Exiv2::ImageType::none)
        return true;
    try {
        auto image = Exiv2::ImageFactory::open(bytesOf(encoded), long(encoded.size()));
        image->readMetadata();
        bool changed = false;
        if (canWrite(type, Exiv2::mdExif) && !m_blocks->exif.empty()) {
            Exiv2::ExifData exif = m_blocks->exif;
            Exiv2::ExifThumb(exif).erase();
            // The pixels were turned upright when they were read.
            if (exif.findKey(Exiv2::ExifKey(orientationKey)) != exif.end())
                exif[orientationKey] = uint16_t(1);
            setPixelCount(exif, "Exif.Photo.PixelXDimension", pixelSize.width());
            setPixelCount(exif, "Exif.Photo.PixelYDimension", pixelSize.height());
            image->setExifData(exif);
            changed = true;
        }
        if (canWrite(type, Exiv2::mdIptc) && !m_blocks->iptc.empty()) {
            Exiv2::IptcData iptc = m_blocks->iptc;
            const auto turned = iptc.findKey(Exiv2::IptcKey(iptcOrientationKey));
            if (turned != iptc.end())
                turned->setValue("1");
            image->setIptcData(iptc);
            changed = true;
        }
        if (canWrite(type, Exiv2::mdXmp) && !m_blocks->xmp.empty()) {
            Exiv2::XmpData xmp = m_blocks->xmp;
            const auto turned = xmp.findKey(Exiv2::XmpKey(xmpOrientationKey));
            if (turned != xmp.end())
                turned->setValue("1");
            image->setXmpData(xmp);
            changed = true;
        }
        if (canWrite(type, Exiv2::mdComment) && !m_blocks->comment.empty()) {
            image->setComment(m_blocks->comment);
            changed = true;
        }
        if (!changed)
            return true;
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0) {
            DCImageEditError::set(error, DCImageEditError::writeUnknown,
                                  QStringLiteral("the picture with its metadata cannot be read back"));
            return false;
        }
        const long size = long(io.size());
        QByteArray written(qsizetype(size), Qt::Uninitialized);
        const long got = io.read(reinterpret_cast<Exiv2::byte*>(written.data()), size);
        io.close();
        if (got != size) {
            DCImageEditError::set(error, DCImageEditError::writeUnknown,
                                  QStringLiteral("the picture with its metadata cannot be read back"));
            return false;
        }
        encoded = std::move(written);
        return true;
    } catch (const std::exception& failure) {
        DCImageEditError::set(error, DCImageEditError::writeUnknown, QString::fromLocal8Bit(failure.what()));
        return false;
    }
}
