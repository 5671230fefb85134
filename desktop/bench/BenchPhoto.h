#pragma once
// A photo with detail everywhere, so that decoding and scaling it is real
// work, written as a JPEG into a benchmark's temporary folder; and the
// median the image benchmarks report.
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace benchphoto {

inline QString makePhoto(const QTemporaryDir& folder, QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255);
    }
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    photo.save(path, "JPEG", 90);
    return path;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace benchphoto
