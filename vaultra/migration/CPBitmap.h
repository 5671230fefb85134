#pragma once
// The wallpaper image files of an iPhone backup (".cpbitmap"): raw pixels,
// 4 bytes each in the order blue, green, red, alpha (not premultiplied),
// followed by a 20-byte trailer whose first two little-endian 32-bit words
// are the width and the height.
#include <QByteArray>
#include <QImage>

#include <optional>

namespace CPBitmap {

// A side longer than this is not a phone's wallpaper; such a file is refused
// rather than allocated.
constexpr quint32 maximumSide = 16384;
constexpr int trailerSize = 20;

// none for a file that is short, has a zero or oversized side, or holds fewer
// pixel bytes than its sides need.
std::optional<QImage> decode(const QByteArray& file);

} // namespace CPBitmap
