// A folder device attached to the emulated phone: the phone root's volumes
// are its storages, its calls reach the phone over the bridge in OBL mode,
// and what the phone does not serve is answered in front of it.
#include "FolderDevice.h"

#include "DCError.h"
#include "DCStubServer.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURPlatformService.h"

#include "TervaneHostRunner.h"

#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSPSApkInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class conduoFolderDeviceHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        QString failure;
        ASSERT_TRUE(device.attach(QString::fromStdString(host.phoneRoot()), host.port(), &failure))
            << qPrintable(failure);
    }
    void TearDown() override
    {
        device.detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    zuza_test::TervaneHostRunner host;
    FolderDevice device;
};

TEST_F(conduoFolderDeviceHost, theLivenessProbeAndWhatThePhoneDoesNotServeAreAnswered)
{
    EXPECT_TRUE(device.isInOBL());
    OBLError error;
    const auto apk = RUDURPlatformServiceGetApkVersion(device, 0, &error);
    ASSERT_TRUE(apk) << qPrintable(errorDescription(error));

    const auto collections = RUDURMediaServiceGetZeltoMediaCollections(device, 0, 1, 0, &error);
    ASSERT_TRUE(collections) << qPrintable(errorDescription(error));

    const QList<DCStubRequest> passed = device.frontRequests();
    ASSERT_EQ(passed.size(), 2);
    EXPECT_EQ(passed.at(0).path, "/PlatformService/getApkVersion");
    EXPECT_EQ(passed.at(1).path, "/MediaService/getZeltoMediaCollections");

    device.detach();
    EXPECT_FALSE(RUDURPlatformServiceGetApkVersion(device, 0, &error));
    EXPECT_EQ(error.code(), 45);
}

TEST_F(conduoFolderDeviceHost, aFileSentToTheVolumesIsReadBackByThePhone)
{
    const auto storages = device.deviceStorageInfos();
    ASSERT_TRUE(storages.has_value());
    ASSERT_EQ(storages->size(), 2);
    EXPECT_EQ(device.internalStorage()->mountPoint(), "/storage/emulated/0");
    EXPECT_EQ(device.externalStorage()->mountPoint(), "/storage/sdcard1");

    QTemporaryDir desktop;
    QFile song(desktop.filePath("a.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("ID3 sent");
    song.close();
    OBLError error;
    ASSERT_TRUE(device.sendNormalFile(song.fileName(), internalStorageKey, "/Music/a.mp3", false, &error))
        << qPrintable(errorDescription(error));
    const QByteArray read = RUDURFileServiceRead(device, "/sdcard/Music/a.mp3", 0, 8, 0, &error);
    EXPECT_EQ(read, "ID3 sent") << qPrintable(errorDescription(error));
}

} // namespace
