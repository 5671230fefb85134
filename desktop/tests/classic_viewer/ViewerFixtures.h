#pragma once
// Picture files the viewer tests make byte by byte: Qt writes neither the
// camera orientation tag nor GIF animations, and a header may claim a size
// no encoder would make.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdint>

namespace viewertest {

inline void putBigEndian32(QByteArray& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

inline std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A JPEG of the picture with an EXIF block holding only the orientation tag.
inline QByteArray jpegWithOrientation(const QImage& picture, int orientation)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(picture))
        return {};
    // Little-endian TIFF: header, one IFD of one SHORT entry, no next IFD.
    const char tiff[] = {'I', 'I', 0x2a, 0, 8, 0, 0, 0,
                         1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, char(orientation), 0, 0, 0,
                         0, 0, 0, 0};
    QByteArray app1("\xff\xe1", 2);
    const int length = 2 + 6 + int(sizeof(tiff));
    app1.append(char(length >> 8));
    app1.append(char(length & 0xff));
    app1.append("Exif\0\0", 6);
    app1.append(tiff, sizeof(tiff));
    return encoded.left(2) + app1 + encoded.mid(2);
}

// An animation of one-pixel frames, each pixel black (index 0) or white
// (index 1); every frame's codes are clear, the index and end, 3 bits each.
inline QByteArray gifOfFrames(const QList<int>& indices)
{
    QByteArray gif("GIF89a");
    gif.append("\x01\x00\x01\x00", 4);
    gif.append("\x80\x00\x00", 3);
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    for (const int index : indices) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif.append(char(2));
        gif.append(char(2));
        gif.append(char(0x44 | (index << 3)));
        gif.append(char(0x01));
        gif.append(char(0));
    }
    gif.append(char(0x3b));
    return gif;
}

// A PNG whose header claims the size; its pixels are never there.
inline QByteArray pngHeaderOfSize(std::uint32_t width, std::uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    putBigEndian32(ihdr, width);
    putBigEndian32(ihdr, height);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    putBigEndian32(png, 13);
    png.append(ihdr);
    putBigEndian32(png, crc32(ihdr));
    // The reader stops at the first pixel data, which must be there.
    QByteArray idat("IDAT");
    idat.append("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    putBigEndian32(png, 8);
    png.append(idat);
    putBigEndian32(png, crc32(idat));
    QByteArray iend("IEND");
    putBigEndian32(png, 0);
    png.append(iend);
    putBigEndian32(png, crc32(iend));
    return png;
}

} // namespace viewertest
