#pragma once
// Migration of an iPhone wallpaper: its ".cpbitmap" file converted to JPEG,
// copied to the phone, fitted to the phone's screen on a black square and
// set as the phone's wallpaper.
#include "QXDeviceIO.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace phonio {

// Reads count bytes at *cursor as one little-endian number (only the first
// four count) and advances the cursor; 0 for a count below 1, and for
// bytes past the end of the buffer.
quint32 getint(const QByteArray& buffer, qint32* cursor, qint32 count);

// The picture of a ".cpbitmap" file: blue, green, red, alpha pixels, rows
// from the top, then a 20-byte trailer starting with width and height.
// None for a file too short for its trailer or its pixels, for a zero width
// or height, and for a side over maxWallpaperSide.
std::optional<QImage> cpbitmapPicture(const QByteArray& file);
inline constexpr quint32 maxWallpaperSide = 16384;

// A phone screen as getScreenSize reports it.
struct ScreenSize
{
    int width = 0;
    int height = 0;
    int rotationDegree = 0;
};

// The picture shrunk to fit the screen when it is larger (both sides kept
// in proportion), then centred on a black square of its longer side.
QImage framedWallpaper(const QImage& picture, const std::optional<ScreenSize>& screen);

class WallpaperIO : public QXDeviceIO
{
public:
    static std::unique_ptr<WallpaperIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    // The phone's wallpaper picture bytes (QByteArray); none when it cannot be read.
    std::any getRecord(qint64 id) override;
    // A QList<QByteArray> of the wallpaper, empty when there is none.
    std::any getList() override;
    // Of a QVariantMap with "FilePath", "StorageType", "Overwrite",
    // "RealName": a bool whether the phone took the wallpaper, none when
    // the file or its keys do not make a picture or the screen could not be
    // asked.
    std::any addRecord(const std::any& record) override;
    std::any editRecord(const std::any& record) override { return addRecord(record); }
    std::any removeRecord(qint64) override { return false; }

    // Where the converted picture is kept on this computer.
    static QString localPicturePath();

protected:
    const char* lastErrorLogPrefix() const override { return "Pimora log: Wallpaper APK error: "; }

private:
    WallpaperIO() = default;
};

} // namespace phonio
