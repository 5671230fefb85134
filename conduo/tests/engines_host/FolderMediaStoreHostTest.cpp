// The folder device attached to the emulated phone answers the media store's
// plain-text queries from the phone root's folders: the device's collections
// and songs read them as from a phone, and follow files sent over the road.
#include "FolderDevice.h"

#include "DCError.h"
#include "DeviceMapMedia.h"
#include "PCDeviceAudio.h"
#include "PCMediaKey.h"

#include "TervaneHostRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class conduoFolderMediaStoreHost : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        for (const auto& [path, size] : files)
            ASSERT_TRUE(host.writePhoneFile(path, std::string(size, 'm'))) << path;
        ASSERT_TRUE(host.start()) << host.log();
        QString attachFailure;
        ASSERT_TRUE(device.attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
    }
    void TearDown() override
    {
        device.detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    const std::vector<std::pair<std::string, size_t>> files = {
        {"/storage/emulated/0/Music/Rock & Roll+1.mp3", 32000},
        {"/storage/emulated/0/Music/notes.txt", 10},
        {"/storage/emulated/0/Music/.hidden.mp3", 10},
        {"/storage/emulated/0/.cache/x.mp3", 10},
        {"/storage/emulated/0/Quiet/.nomedia", 0},
        {"/storage/emulated/0/Quiet/ring.mp3", 10},
        {"/storage/emulated/0/DCIM/\xc3\xa9t\xc3\xa9 1.jpg", 300},
        {"/storage/emulated/0/DCIM/clip.mp4", 400},
    };
    zuza_test::TervaneHostRunner host;
    FolderDevice device;
};

QStringList pathsOf(const PCMediaCollectionPtr& collection)
{
    QStringList paths;
    for (const auto& group : *collection) {
        for (const DeviceMapMediaPtr& media : group)
            paths.append(media->deviceMediaPath());
    }
    paths.sort();
    return paths;
}

} // namespace

TEST_F(conduoFolderMediaStoreHost, theMediaQueriesAreAnsweredFromTheFolders)
{
    const PCMediaCollectionPtr music = device.getMediaFileCollection(2);
    ASSERT_TRUE(music);
    EXPECT_EQ(pathsOf(music), QStringList{"/storage/emulated/0/Music/Rock & Roll+1.mp3"});
    const DeviceMapMediaPtr rock = music->value(PCMediaKey("rock & roll+1.mp3")).value(
        PCMediaKey("/storage/emulated/0/Music/Rock & Roll+1.mp3"));
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->size(), 32000u);
    EXPECT_EQ(rock->mName(), "Rock & Roll+1.mp3");
    EXPECT_EQ(rock->vFolder(), "Music");

    const PCMediaCollectionPtr gallery = device.getMediaFileCollection(1);
    ASSERT_TRUE(gallery);
    EXPECT_EQ(pathsOf(gallery), (QStringList{"/storage/emulated/0/DCIM/clip.mp4",
                                             QString::fromUtf8("/storage/emulated/0/DCIM/\xc3\xa9t\xc3\xa9 1.jpg")}));

    // Songs join the media lines by id; the title loses its "+" as the
    // phone's encoding does.
    device.getAudiosCollections();
    const PCDeviceAudioPtr song = device.getAudioByDevicePath("/storage/emulated/0/Music/Rock & Roll+1.mp3");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->deviceName(), "Rock & Roll 1");
    EXPECT_EQ(song->deviceDuration(), 2000);
    EXPECT_EQ(device.mediaDic().value(QString::number(song->deivceAudioID())).value(1),
              "/storage/emulated/0/Music/Rock & Roll+1.mp3");
}

TEST_F(conduoFolderMediaStoreHost, aFileSentOverTheRoadIsFoundAsTheCopyOfItsHostFile)
{
    device.setServiceRoad(true);
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    QFile picture(desktop.filePath("Beach & Sea+.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(1234, 'p'));
    picture.close();

    OBLError error;
    const QString target = QStringLiteral("/storage/emulated/0/DCIM/Beach & Sea+.jpg");
    ASSERT_TRUE(device.sendFile(picture.fileName(), target, false, &error)) << qPrintable(errorDescription(error));
    device.clearMediaFileCollection();
    const DeviceMapMediaPtr copy = device.mapDeviceMedia(picture.fileName(), 1, QString());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->deviceMediaPath(), target);
    EXPECT_EQ(copy->size(), 1234u);
}

TEST_F(conduoFolderMediaStoreHost, aFileTheGalleryRecordsIsListedInItsRowsFolder)
{
    const QString photo = QString::fromUtf8("/storage/emulated/0/DCIM/\xc3\xa9t\xc3\xa9 1.jpg");
    // Recorded under other capitals: the phone's storage is case-blind.
    device.gallery().setMediaRows({{77, photo.toUpper().replace(QStringLiteral("/STORAGE/EMULATED/0"),
                                                                 QStringLiteral("/storage/emulated/0")),
                                    QStringLiteral("created-1"), 1, 300, QStringLiteral("image/jpeg")}});
    const PCMediaCollectionPtr gallery = device.getMediaFileCollection(1);
    ASSERT_TRUE(gallery);
    QMap<QString, QString> folders;
    QMap<QString, QString> ids;
    for (const auto& group : *gallery) {
        for (const DeviceMapMediaPtr& media : group) {
            folders.insert(media->deviceMediaPath(), media->vFolder());
            ids.insert(media->deviceMediaPath(), media->mId());
        }
    }
    EXPECT_EQ(folders.value(photo), "created-1");
    EXPECT_EQ(ids.value(photo), "77");
    // A file the gallery does not record keeps its directory's name.
    EXPECT_EQ(folders.value("/storage/emulated/0/DCIM/clip.mp4"), "DCIM");
}
