#pragma once
// Every user setting with its default: a getter that supplies the default
// when nothing is stored and a setter that stores the value and writes the
// user defaults to disk at once. Callable from any thread.
#include <QString>
#include <QStringList>

class PCSettings
{
public:
    PCSettings() = delete;

    static bool isShowWizard();
    static void setShowWizard(bool value);
    static bool isGracenoteInited();
    static void setGracenoteInited(bool value);
    static bool isAutoAddFolderToGalleryLibrary();
    static void setAutoAddFolderToGalleryLibrary(bool value);
    static bool isGalleryIgnoreSmallSize();
    static void setGalleryIgnoreSmallSize(bool value);
    static bool isAutoAddFolderToMusicLibrary();
    static void setAutoAddFolderToMusicLibrary(bool value);
    static bool isMusicIgnoreSmallSize();
    static void setMusicIgnoreSmallSize(bool value);
    static bool isEnbaleSlideshowEffect();
    static void setEnbaleSlideshowEffect(bool value);
    static int slideshowDuration();
    static void setSlideshowDuration(int seconds);
    static bool videoFullscreen();
    static void setVideoFullscreen(bool value);
    static int videoPlaybackRatio();
    static void setVideoPlaybackRatio(int mode);
    static bool useGracenoteDatabase();
    static void setUseGracenoteDatabase(bool value);
    // The music-identification service's web page the audio settings open;
    // empty when none is known (the maker's address is not ours to guess).
    static QString gracenoteWebPage();
    static void setGracenoteWebPage(const QString& address);
    static int importCreateMethod();
    static void setImportCreateMethod(int method);
    // The stored folder when it exists, else the user's Pictures folder.
    static QString galleryImportPath();
    static void setGalleryImportPath(const QString& path);
    // The stored folder when it exists, else the user's Music folder.
    static QString musicImportPath();
    static void setMusicImportPath(const QString& path);
    static bool isAudioMute();
    static void setAudioMute(bool value);
    // -1.0 when not set.
    static float audioVolume();
    static void setAudioVolume(float volume);
    // Always NO: video playback starts unmuted. The setter still stores.
    static bool isVideoMute();
    static void setVideoMute(bool value);
    static float videoVolume();
    static void setVideoVolume(float volume);
    static int discoverOption();
    static void setDiscoverOption(int bits);
    static int externalOption();
    static void setExternalOption(int bits);
    static QStringList importItunesPlaylist();
    static void setImportITunesPlaylist(const QStringList& playlistNames);
    // The stored folder when it exists, else the user's Music folder.
    static QString discRipperPath();
    static void setDiscRipperPath(const QString& path);
    static int discRipperFormat();
    static void setDiscRipperFormat(int format);
    static int discRipperQuality();
    static void setDiscRipperQuality(int quality);
    // Null when not set.
    static QString lastDownloadVersion();
    static void setLastDownloadVersion(const QString& version);
    // Shuffle play is not remembered: always NO, and the setter stores nothing.
    static bool isShuffle();
    static void setShuffle(bool value);
};
