// Picture bytes through the library's picture reader as the library scan
// and the thumbnails use it: the JPEG head walk up to the frame header, the
// EXIF block it hands libexif, then the size, the capture date, the GPS
// position and the embedded thumbnail read from them. The reader opens files
// by path: the bytes lie in one in-memory file, named through /proc.
#include "PCImageParser.h"

#include <QByteArray>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

int pictureFile()
{
    static const int fd = ::memfd_create("jpeg_exif_fuzzer", MFD_CLOEXEC);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The head walk is the target: pictures of other kinds go to the image
    // plugins of the system, which this target does not fuzz.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    const int fd = pictureFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    PCImageParser parser(path);
    if (!parser.open())
        return 0;
    const int width = parser.getImageWidth();
    const int height = parser.getImageHeight();
    check(width >= 0 && height >= 0);
    const QDateTime date = parser.getExifOriginalDate();
    check(!date.isValid() || (date.date().year() >= 0 && date.date().year() <= 9999));
    double latitude = 1000;
    double longitude = 1000;
    parser.getLatitude(&latitude, &longitude);
    (void)latitude;
    (void)longitude;
    const PCImageParser::ExifThumbnailSource source = parser.getExifThumbnailSource();
    check(source.jpeg.size() <= qsizetype(size));
    (void)PCImageParser::exifThumbnailFrom(source);
    return 0;
}
