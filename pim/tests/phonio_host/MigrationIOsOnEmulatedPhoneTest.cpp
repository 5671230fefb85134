// Phonio's wallpaper migration on the emulated phone: a ".cpbitmap" file
// is copied as a JPEG and sent as the wallpaper, fitted to the screen; a
// file that makes no picture sends nothing.
#include "QXDeviceManager.h"
#include "WallpaperIO.h"

#include "DCStubServer.h"
#include "FolderDevice.h"
#include "PCDeviceStorageInfo.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace phonio;

namespace {

QByteArray cpbitmapFile(quint32 width, quint32 height)
{
    QByteArray file;
    for (quint32 i = 0; i < width * height; ++i)
        file += QByteArray("\x20\x40\xc0\xff", 4); // blue, green, red, alpha
    for (quint32 value : {width, height}) {
        for (int i = 0; i < 4; ++i)
            file += char((value >> (8 * i)) & 0xff);
    }
    return file + QByteArray(12, '\0');
}

class MigrationIOsOnEmulatedPhoneTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(host.start()) << host.log();
        // A device with the phone's storages, its service requests going to the phone.
        device = std::make_shared<FolderDevice>();
        QString failure;
        ASSERT_TRUE(device->attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure)) << qPrintable(failure);
        // The emulated phone has no screen: the maker's answer stands in.
        ASSERT_TRUE(device->answerOnFront("PlatformService/getScreenSize", QStringLiteral("ScreenDimension.reply.xml")));
    }
    void TearDown() override
    {
        if (device)
            device->detach();
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<FolderDevice> device;
};

TEST_F(MigrationIOsOnEmulatedPhoneTest, ACpbitmapIsCopiedAndSentAsTheWallpaper)
{
    auto io = QXDeviceManager::create()->initWithType(5, device);
    ASSERT_NE(dynamic_cast<WallpaperIO*>(io.get()), nullptr);
    const std::any before = io->getList();
    ASSERT_NE(std::any_cast<QList<QByteArray>>(&before), nullptr);

    // No picture: nothing is sent, the phone's wallpaper stays.
    const QVariantMap empty{{QStringLiteral("FilePath"), writeFile(QStringLiteral("empty.cpbitmap"), cpbitmapFile(0, 10))},
                            {QStringLiteral("RealName"), QStringLiteral("Pictures/empty.cpbitmap")}};
    EXPECT_FALSE(io->addRecord(empty).has_value());
    EXPECT_EQ(std::any_cast<QList<QByteArray>>(io->getList()), std::any_cast<QList<QByteArray>>(before));
    const QVariantMap noName{{QStringLiteral("FilePath"), writeFile(QStringLiteral("a.cpbitmap"), cpbitmapFile(40, 20))}};
    EXPECT_FALSE(io->addRecord(noName).has_value());
    for (const DCStubRequest& request : device->frontRequests())
        EXPECT_FALSE(request.path.endsWith("DiverseService/setWallpaper"));
    EXPECT_FALSE(QFile::exists(WallpaperIO::localPicturePath()));

    const QVariantMap record{{QStringLiteral("FilePath"), writeFile(QStringLiteral("home.cpbitmap"), cpbitmapFile(40, 20))},
                             {QStringLiteral("RealName"), QStringLiteral("Pictures/Home.CPBITMAP")},
                             {QStringLiteral("Overwrite"), true}};
    const std::any answer = io->addRecord(record);
    // The phone answered the set-wallpaper call (the emulated phone decodes
    // PNG only and refuses the JPEG, which a Zelto phone takes).
    ASSERT_NE(std::any_cast<bool>(&answer), nullptr);

    // What went to the phone: the picture, fitted to its 720 x 1280 screen
    // as it is, on a black square of its longer side.
    QByteArray sentPicture;
    for (const DCStubRequest& request : device->frontRequests()) {
        if (request.path.endsWith("DiverseService/setWallpaper"))
            sentPicture = request.body;
    }
    QBuffer buffer(&sentPicture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage wallpaper = reader.read();
    ASSERT_EQ(wallpaper.size(), QSize(40, 40));
    const QColor middle = wallpaper.pixelColor(20, 20);
    EXPECT_GT(middle.red(), 160);
    EXPECT_LT(middle.blue(), 90);
    EXPECT_LT(wallpaper.pixelColor(20, 2).red(), 30);
    EXPECT_LT(wallpaper.pixelColor(20, 37).red(), 30);
    // The converted file went to the phone under the ".jpg" name.
    const auto storage = device->storageForKey(QStringLiteral("externalStorage"));
    ASSERT_TRUE(storage);
    const QString sent = device->hostPathOf(storage->mountPoint() + QStringLiteral("/Pictures/Home.jpg"));
    EXPECT_TRUE(QImage(sent).size().isValid()) << sent.toStdString();
}

} // namespace
