#pragma once
// What the older tree's settings, wizard, splash and name-window tests share:
// texts by key, kept screenshots and pixel counts.
#include "OBLLocalization.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

namespace classicsettings {

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// Kept in the build folder beside the test program.
inline void keepScreenshot(const QImage& shot, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
}

// Pixels of the rectangle (widget coordinates of an unscaled grab) darker
// than mid grey: where text is drawn.
inline int darkPixels(const QImage& shot, const QRect& area)
{
    int dark = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shot.pixelColor(x, y).lightness() < 100)
                ++dark;
        }
    }
    return dark;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace classicsettings
