// Phonio's migration IOs on the emulated phone: messages listed, added,
// updated and deleted; a camera-roll file sent and listed; and the wallpaper: a ".cpbitmap" file
// is copied as a JPEG and sent as the wallpaper, fitted to the screen; a
// file that makes no picture sends nothing.
#include "CameraRollIO.h"
#include "MessageIO.h"
#include "QXDeviceManager.h"
#include "WallpaperIO.h"

#include "DCStubServer.h"
#include "FolderDevice.h"
#include "PCDeviceStorageInfo.h"
#include "OBLTemporaryHome.h"
#include "TervaneHostRunner.h"
#include "WSCollectionOfLong.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSSMSMessage.h"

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

TEST_F(MigrationIOsOnEmulatedPhoneTest, MessagesAreListedAddedUpdatedAndDeleted)
{
    auto io = QXDeviceManager::create()->initWithType(3, device);
    ASSERT_NE(dynamic_cast<MessageIO*>(io.get()), nullptr);
    const std::any empty = io->getList();
    ASSERT_NE(std::any_cast<MessageIO::MessageList>(&empty), nullptr);
    EXPECT_TRUE(std::any_cast<MessageIO::MessageList>(empty).isEmpty());

    auto message = std::make_shared<WSSMSMessage>();
    message->setAddress(QStringLiteral("+41795550011"));
    message->setBody(QStringLiteral("Hello & \"bye\""));
    message->setBitmap_1(message->bitmap_1() | (1u << WSSMSMessage::kAddress) | (1u << WSSMSMessage::kBody));
    const auto added = std::any_cast<std::shared_ptr<WSCollectionOfLong>>(io->addRecord(message));
    ASSERT_TRUE(added);
    const QList<qint64> ids = added->items().value_or(QList<qint64>());
    ASSERT_EQ(ids.size(), 1);

    const auto listed = std::any_cast<MessageIO::MessageList>(io->getList());
    ASSERT_EQ(listed.size(), 1);
    const auto stored = std::any_cast<std::shared_ptr<WSSMSMessage>>(io->getRecord(ids.first()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Body(), QStringLiteral("Hello & \"bye\""));
    EXPECT_FALSE(io->getRecord(ids.first() + 1000).has_value());

    stored->setBody(QStringLiteral("Changed"));
    const auto updated = std::any_cast<std::shared_ptr<WSCountOfUpdatedSMSMsgs>>(io->editRecord(stored));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->content(), 1);
    EXPECT_EQ(std::any_cast<MessageIO::MessageList>(io->getList()).first()->Body(), QStringLiteral("Changed"));

    const auto deleted = std::any_cast<std::shared_ptr<WSCountOfDeletedMessages>>(io->removeRecord(ids.first()));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->content(), 1);
    EXPECT_TRUE(std::any_cast<MessageIO::MessageList>(io->getList()).isEmpty());
}

TEST_F(MigrationIOsOnEmulatedPhoneTest, ACameraRollFileIsSentAndListed)
{
    auto io = QXDeviceManager::create()->initWithType(4, device);
    auto* cameraRoll = dynamic_cast<CameraRollIO*>(io.get());
    ASSERT_NE(cameraRoll, nullptr);
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    const QString local = homePath() + QStringLiteral("/IMG_0001.JPG");
    ASSERT_TRUE(photo.save(local, "JPEG"));
    // No "StorageType": the external storage; the answer is never reported.
    EXPECT_FALSE(cameraRoll->addRecord(QVariantMap{{QStringLiteral("FilePath"), local},
                                                   {QStringLiteral("RealName"), QStringLiteral("DCIM/Camera/IMG_0001.JPG")}})
                     .has_value());

    const auto storage = device->storageForKey(QStringLiteral("externalStorage"));
    ASSERT_TRUE(storage);
    const std::any names = cameraRoll->getList(storage->mountPoint() + QStringLiteral("/DCIM/Camera"));
    ASSERT_NE(std::any_cast<QStringList>(&names), nullptr)
        << (io->getLastError() ? io->getLastError()->localizedDescription().toStdString() : "");
    EXPECT_TRUE(std::any_cast<QStringList>(names).contains(QStringLiteral("IMG_0001.JPG")))
        << std::any_cast<QStringList>(names).join(u',').toStdString();
}

} // namespace
