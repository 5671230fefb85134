#pragma once
// Pictures for the editable image's tests: drawn by Qt, tagged by exiftool,
// and read back by exiftool, so that the model is never checked against its
// own reading of the files it wrote.
#include "MediaFixtures.h"
#include "OBLTemporaryHome.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

namespace imagemodeltest {

inline const QRgb red = qRgb(255, 0, 0);
inline const QRgb green = qRgb(0, 255, 0);
inline const QRgb blue = qRgb(0, 0, 255);
inline const QRgb yellow = qRgb(255, 255, 0);

inline bool looksLike(QRgb actual, QRgb expected)
{
    constexpr int tolerance = 48;
    return std::abs(qRed(actual) - qRed(expected)) < tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) < tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) < tolerance;
}

// Every tag of the file as exiftool reads it, numbers unformatted, keyed by
// group and name ("IFD0:Orientation").
inline QJsonObject exiftoolTags(const QString& path)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {"-j", "-G1", "-n", path});
    if (!exiftool.waitForFinished(-1) || exiftool.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().first().toObject();
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture whose every pixel tells where it stood: red the column, green
// the row (both modulo 256), blue a fixed 77.
inline QImage positions(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
    }
    return image;
}

class ImageModelTest : public OBLHomeTest
{
protected:
    QString pathOf(const QString& name) const { return homePath() + QLatin1Char('/') + name; }
};

} // namespace imagemodeltest
