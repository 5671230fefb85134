// Song tags for the phone's song list, Wi-Fi pairing credentials and the
// audio-disc list: the device manager's small companions.
#include "DeviceWithMainOp.h"
#include "MediaFixtures.h"
#include "OBLTemporaryHome.h"
#include "PCAudioDiscList.h"
#include "PCDeviceAudio.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceWifiPair.h"
#include "PCSyncDevice.h"
#include "Basilo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class desktopDeviceCompanions : public OBLHomeTest
{
};

TEST_F(desktopDeviceCompanions, songTagsAreReadThroughAPrivateCopyThatLeavesTheUsersFilesAlone)
{
    QTemporaryDir music;
    const QString titled = music.filePath(QStringLiteral("song"));
    const QString untitled = music.filePath(QStringLiteral("untitled.dat"));
    const QString plain = music.filePath(QStringLiteral("plain.mp3"));
    ASSERT_TRUE(MediaFixtures::makeMp3(titled, 1.0, {"--tt", "Tune", "--ta", "Band", "--tl", "Record"}));
    ASSERT_TRUE(MediaFixtures::makeMp3(untitled, 1.0));
    ASSERT_TRUE(QFile::copy(titled, plain));
    // The user's own file under the name a copy beside "song" would take.
    writeText(titled + QStringLiteral(".mp3"), "precious");
    writeText(music.filePath(QStringLiteral("notes.txt")), "not a song");
    const QStringList before = QDir(music.path()).entryList(QDir::Files, QDir::Name);

    struct Case
    {
        QString path;
        QString name;
        QString artist;
        QString album;
    };
    const QList<Case> cases{
        {titled, "Tune", "Band", "Record"},
        {untitled, "untitled.dat", "", ""},
        {plain, "Tune", "Band", "Record"},
    };
    const auto op = DeviceWithMainOp::sharedDeviceWithMainOp();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        const PCDeviceAudioPtr audio = op->getMp3FromTaglib(c.path);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->deviceName(), c.name);
        if (!c.artist.isEmpty()) {
            EXPECT_EQ(audio->deviceArtist(), c.artist);
            EXPECT_EQ(audio->deviceAlbum(), c.album);
        }
        EXPECT_EQ(audio->deviceSize(), QFileInfo(c.path).size());
        EXPECT_GT(audio->deviceDuration(), 0);
    }
    EXPECT_FALSE(op->getMp3FromTaglib(music.filePath(QStringLiteral("missing"))));

    EXPECT_EQ(QDir(music.path()).entryList(QDir::Files, QDir::Name), before);
    EXPECT_EQ(readAll(titled + QStringLiteral(".mp3")), QByteArray("precious"));
}

TEST_F(desktopDeviceCompanions, wifiPairsAreKeptOwnerOnlyAndReadBackByIdentifier)
{
    EXPECT_FALSE(PCDeviceWifiPair::queryWifiAuth(QStringLiteral("phone-1")));
    ASSERT_TRUE(PCDeviceWifiPair::saveDevicePair(QStringLiteral("phone-1"), QStringLiteral("ann"), QStringLiteral("s3cret")));
    ASSERT_TRUE(PCDeviceWifiPair::saveDevicePair(QStringLiteral("phone-2"), QStringLiteral("bob"), QStringLiteral("pw2")));
    ASSERT_TRUE(PCDeviceWifiPair::saveDevicePair(QStringLiteral("phone-1"), QStringLiteral("ann"), QStringLiteral("new")));

    EXPECT_EQ(PCDeviceWifiPair::queryWifiAuth(QStringLiteral("phone-1")),
              (QVariantMap{{"Username", "ann"}, {"Password", "new"}}));
    EXPECT_EQ(PCDeviceWifiPair::queryWifiAuth(QStringLiteral("phone-2")),
              (QVariantMap{{"Username", "bob"}, {"Password", "pw2"}}));
    EXPECT_FALSE(PCDeviceWifiPair::queryWifiAuth(QStringLiteral("phone-3")));

    const QFileInfo file(PCDeviceWifiPair::wifiPairFile());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(QDir(file.path()).entryList(QDir::Files), QStringList{QStringLiteral("wifiPair.plist")});

    writeText(file.filePath(), "not a property list");
    EXPECT_FALSE(PCDeviceWifiPair::queryWifiAuth(QStringLiteral("phone-1")));

    // The phone's own pair, from its sync database.
    const auto db = PCDeviceSyncDatabase::initWithDeviceID(QStringLiteral("PAIR-1"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("INSERT INTO deviceSync(deviceUUID, wifiUser, wifiPwd) VALUES(?,?,?)"),
                                  {QStringLiteral("PAIR-1"), QStringLiteral("cy"), QString()}));
    PCSyncDevice phone;
    phone.setPassword(QStringLiteral("kept"));
    PCDeviceWifiPair::queryDevicePair(phone, *db);
    EXPECT_EQ(phone.userName(), Basilo::encodeString(QStringLiteral("cy")));
    EXPECT_EQ(phone.password(), QStringLiteral("kept"));
}

TEST_F(desktopDeviceCompanions, aDiscThatDoesNotOpenIsNotListed)
{
    PCAudioDiscList discs;
    EXPECT_FALSE(discs.audioDiscDetected(QStringLiteral("Album"), QStringLiteral("no-such-drive-42"),
                                         QStringLiteral("/media/Album")));
    EXPECT_TRUE(discs.audioCDArray().isEmpty());
    EXPECT_FALSE(discs.audioDisappeared(QStringLiteral("no-such-drive-42")));
}
