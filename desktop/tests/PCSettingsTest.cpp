#include "HubrixConstants.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

namespace {

using desktopPCSettings = OBLHomeTest;

QString fileText()
{
    QFile file(OBLUserDefaults::filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(desktopPCSettings, freshUserGetsEveryDefault)
{
    EXPECT_TRUE(PCSettings::isShowWizard());
    EXPECT_TRUE(PCSettings::isGracenoteInited());
    EXPECT_TRUE(PCSettings::isAutoAddFolderToGalleryLibrary());
    EXPECT_FALSE(PCSettings::isGalleryIgnoreSmallSize());
    EXPECT_TRUE(PCSettings::isAutoAddFolderToMusicLibrary());
    EXPECT_FALSE(PCSettings::isMusicIgnoreSmallSize());
    EXPECT_TRUE(PCSettings::isEnbaleSlideshowEffect());
    EXPECT_EQ(PCSettings::slideshowDuration(), 1);
    EXPECT_TRUE(PCSettings::videoFullscreen());
    EXPECT_EQ(PCSettings::videoPlaybackRatio(), 0);
    EXPECT_TRUE(PCSettings::useGracenoteDatabase());
    EXPECT_EQ(PCSettings::importCreateMethod(), 0);
    EXPECT_FALSE(PCSettings::isAudioMute());
    EXPECT_FLOAT_EQ(PCSettings::audioVolume(), -1.0f);
    EXPECT_FLOAT_EQ(PCSettings::videoVolume(), -1.0f);
    EXPECT_EQ(PCSettings::discoverOption(), 7);
    EXPECT_EQ(PCSettings::externalOption(), 3);
    EXPECT_TRUE(PCSettings::importItunesPlaylist().isEmpty());
    EXPECT_EQ(PCSettings::discRipperFormat(), 0);
    EXPECT_EQ(PCSettings::discRipperQuality(), 0);
    EXPECT_TRUE(PCSettings::lastDownloadVersion().isNull());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    EXPECT_TRUE(pictures.startsWith(homePath()));
    EXPECT_EQ(PCSettings::galleryImportPath(), pictures);
    EXPECT_EQ(PCSettings::musicImportPath(), music);
    EXPECT_EQ(PCSettings::discRipperPath(), music);
    // Nothing was written by reading.
    EXPECT_FALSE(QFileInfo::exists(OBLUserDefaults::filePath()));
}

TEST_F(desktopPCSettings, everySetterIsReadBackAtOnceAndOnDiskAfterTheWrite)
{
    struct Case
    {
        const char* key;
        std::function<void()> set;
        std::function<bool()> readBack;
    };
    const Case cases[] = {
        {"PC_SETTINGS_SHOWWIZARD", [] { PCSettings::setShowWizard(false); }, [] { return !PCSettings::isShowWizard(); }},
        {"PC_SETTINGS_PHOTO_SLIDESHOWDURATION", [] { PCSettings::setSlideshowDuration(5); },
         [] { return PCSettings::slideshowDuration() == 5; }},
        {"PC_SETTINGS_IMPORT_CREATEMETHOD", [] { PCSettings::setImportCreateMethod(2); },
         [] { return PCSettings::importCreateMethod() == 2; }},
        {"PC_SETTINGS_PLAYER_VOLUME", [] { PCSettings::setAudioVolume(0.25f); },
         [] { return PCSettings::audioVolume() == 0.25f; }},
        {"PC_SETTINGS_USEGRACENOTEDATABASE", [] { PCSettings::setUseGracenoteDatabase(false); },
         [] { return !PCSettings::useGracenoteDatabase(); }},
        {"PC_SETTINGS_IMPORTPLAYLIST",
         [] { PCSettings::setImportITunesPlaylist({QStringLiteral("Road"), QStringLiteral("Jazz, late")}); },
         [] { return PCSettings::importItunesPlaylist() == QStringList{QStringLiteral("Road"), QStringLiteral("Jazz, late")}; }},
        {"PC_SETTINGS_UPDATE_VERSION", [] { PCSettings::setLastDownloadVersion(QStringLiteral("2.1.0")); },
         [] { return PCSettings::lastDownloadVersion() == QLatin1String("2.1.0"); }},
        {"PC_SETTINGS_CD_QUALITY", [] { PCSettings::setDiscRipperQuality(3); },
         [] { return PCSettings::discRipperQuality() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        EXPECT_TRUE(c.readBack());
        ASSERT_TRUE(OBLUserDefaults::waitForWrites());
        EXPECT_TRUE(fileText().contains(QLatin1String(c.key)));
    }
    EXPECT_EQ(QFileInfo(OBLUserDefaults::filePath()).fileName(), QStringLiteral("Orbilo.conf"));
    EXPECT_EQ(QFileInfo(OBLUserDefaults::filePath()).dir().dirName(), QStringLiteral("Orbilo"));
}

TEST_F(desktopPCSettings, quirksOfVideoMuteAndShuffle)
{
    PCSettings::setVideoMute(true);
    EXPECT_FALSE(PCSettings::isVideoMute());
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_TRUE(fileText().contains(QLatin1String("PC_SETTINGS_PLAYBACK_MUTE=true")));
    PCSettings::setShuffle(true);
    EXPECT_FALSE(PCSettings::isShuffle());
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_FALSE(fileText().contains(QLatin1String("huffle")));
}

TEST_F(desktopPCSettings, folderSettingsFallBackUnlessTheyNameAFolder)
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = QDir(homePath()).filePath(QStringLiteral("chosen"));
    const QString file = QDir(homePath()).filePath(QStringLiteral("a-file"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile(file).open(QIODevice::WriteOnly);

    struct Case
    {
        const char* name;
        void (*set)(const QString&);
        QString (*get)();
        QString fallback;
    };
    const Case cases[] = {
        {"music", &PCSettings::setMusicImportPath, &PCSettings::musicImportPath, music},
        {"gallery", &PCSettings::setGalleryImportPath, &PCSettings::galleryImportPath, pictures},
        {"disc ripper", &PCSettings::setDiscRipperPath, &PCSettings::discRipperPath, music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(folder);
        EXPECT_EQ(c.get(), folder);
        c.set(file);
        EXPECT_EQ(c.get(), c.fallback);
        c.set(folder + QStringLiteral("/missing"));
        EXPECT_EQ(c.get(), c.fallback);
    }
    // A chosen folder that is deleted later: the default folder again.
    PCSettings::setMusicImportPath(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(PCSettings::musicImportPath(), music);
}

TEST_F(desktopPCSettings, standardFoldersAreMadeAndAnsweredEvenWhenBlocked)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case
    {
        QString (*get)();
        QString expected;
    };
    const Case cases[] = {
        {&HubrixConstants::galleryAlbumPath, pictures + QStringLiteral("/Zelto")},
        {&HubrixConstants::deviceGalleryPath, pictures + QStringLiteral("/Zelto_DEVICE_MEDIA")},
        {&HubrixConstants::deviceMusicPath, music + QStringLiteral("/Zelto_DEVICE_MEDIA")},
        {&HubrixConstants::deviceDocumentsPath, documents + QStringLiteral("/Zelto_DEVICE_MEDIA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.get(), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
    // A file of the album folder's name: the folder cannot be made, the path is still answered.
    ASSERT_TRUE(QDir(pictures + QStringLiteral("/Zelto")).removeRecursively());
    QFile blocker(pictures + QStringLiteral("/Zelto"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(HubrixConstants::galleryAlbumPath(), pictures + QStringLiteral("/Zelto"));
    EXPECT_TRUE(QFileInfo(pictures + QStringLiteral("/Zelto")).isFile());
}
