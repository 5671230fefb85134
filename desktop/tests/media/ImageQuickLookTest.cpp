// The image helpers' thumbnail forms over the platform's stand-in.
#include "MediaFixtures.h"
#include "NSImage_QuickLook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(desktopImageQuickLook, thumbnailsAndTheirJpegData)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(400, 200), picture, "PNG"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no picture here");
    notes.close();

    const QImage thumbnail = quickLookImageByPath(picture, QSizeF(100, 100));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), 100);
    EXPECT_LE(thumbnail.height(), 100);
    EXPECT_TRUE(quickLookImageByPath(text, QSizeF(100, 100)).isNull());
    EXPECT_TRUE(quickLookImageByPath(folder.filePath(QStringLiteral("missing.png")), QSizeF(100, 100)).isNull());
    EXPECT_TRUE(quickLookImageByPath(QString(), QSizeF(100, 100)).isNull());

    const QByteArray jpeg = imageData(picture, QSizeF(100, 100));
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(jpeg).size(), thumbnail.size());
    EXPECT_TRUE(imageData(text, QSizeF(100, 100)).isEmpty());
    // With a thumbnail the preview is that thumbnail (the icon needs widgets).
    EXPECT_EQ(imageWithPreviewOfFileAtPath(picture, QSizeF(100, 100), true).size(), thumbnail.size());
}
