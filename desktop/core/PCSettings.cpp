#include "PCSettings.h"

#include "OBLUserDefaults.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr char SHOWWIZARD[] = "PC_SETTINGS_SHOWWIZARD";
constexpr char GRACENOTEINIT[] = "PC_SETTINGS_GRACENOTEINIT";
constexpr char GALLERY_AUTOADD[] = "PC_SETTINGS_GALLERY_AUTOADD";
constexpr char GALLERY_IGNORESMALL[] = "PC_SETTINGS_GALLERY_IGNORESMALL";
constexpr char MUSIC_AUTOADD[] = "PC_SETTINGS_MUSIC_AUTOADD";
constexpr char MUSIC_IGNORESMALL[] = "PC_SETTINGS_MUSIC_IGNORESMALL";
constexpr char PHOTO_SLIDESHOWEFFECT[] = "PC_SETTINGS_PHOTO_SLIDESHOWEFFECT";
constexpr char PHOTO_SLIDESHOWDURATION[] = "PC_SETTINGS_PHOTO_SLIDESHOWDURATION";
constexpr char VIDEO_FULLSCREEN[] = "PC_SETTINGS_VIDEO_FULLSCREEN";
constexpr char VIDEO_RATIO[] = "PC_SETTINGS_VIDEO_RATIO";
constexpr char USEGRACENOTEDATABASE[] = "PC_SETTINGS_USEGRACENOTEDATABASE";
constexpr char GRACENOTE_WEBPAGE[] = "PC_SETTINGS_GRACENOTE_WEBPAGE";
constexpr char IMPORT_CREATEMETHOD[] = "PC_SETTINGS_IMPORT_CREATEMETHOD";
constexpr char IMPORT_GALLERYPATH[] = "PC_SETTINGS_IMPORT_GALLERYPATH";
constexpr char IMPORT_MUSICPATH[] = "PC_SETTINGS_IMPORT_MUSICPATH";
constexpr char PLAYER_MUTE[] = "PC_SETTINGS_PLAYER_MUTE";
constexpr char PLAYER_VOLUME[] = "PC_SETTINGS_PLAYER_VOLUME";
constexpr char PLAYBACK_MUTE[] = "PC_SETTINGS_PLAYBACK_MUTE";
constexpr char PLAYBACK_VOLUME[] = "PC_SETTINGS_PLAYBACK_VOLUME";
constexpr char DISCOVEROPTION[] = "PC_SETTINGS_DISCOVEROPTION";
constexpr char EXTERNALOPTION[] = "PC_SETTINGS_EXTERNALOPTION";
constexpr char IMPORTPLAYLIST[] = "PC_SETTINGS_IMPORTPLAYLIST";
constexpr char CD_RIPPERPATH[] = "PC_SETTINGS_CD_RIPPERPATH";
constexpr char CD_FORMAT[] = "PC_SETTINGS_CD_FORMAT";
constexpr char CD_QUALITY[] = "PC_SETTINGS_CD_QUALITY";
constexpr char UPDATE_VERSION[] = "PC_SETTINGS_UPDATE_VERSION";

QVariant stored(const char* key)
{
    return OBLUserDefaults::objectForKey(QString::fromLatin1(key));
}

void store(const char* key, const QVariant& value)
{
    OBLUserDefaults::setObject(QString::fromLatin1(key), value);
}

bool boolOr(const char* key, bool fallback)
{
    const QVariant value = stored(key);
    return value.isNull() ? fallback : value.toBool();
}

int intOr(const char* key, int fallback)
{
    bool ok = false;
    const int value = stored(key).toInt(&ok);
    return ok ? value : fallback;
}

float floatOr(const char* key, float fallback)
{
    bool ok = false;
    const float value = stored(key).toFloat(&ok);
    return ok ? value : fallback;
}

QString folderOr(const char* key, QStandardPaths::StandardLocation fallback)
{
    const QString path = stored(key).toString();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return path;
    return QStandardPaths::writableLocation(fallback);
}

} // namespace

bool PCSettings::isShowWizard() { return boolOr(SHOWWIZARD, true); }
void PCSettings::setShowWizard(bool value) { store(SHOWWIZARD, value); }
bool PCSettings::isGracenoteInited() { return boolOr(GRACENOTEINIT, true); }
void PCSettings::setGracenoteInited(bool value) { store(GRACENOTEINIT, value); }
bool PCSettings::isAutoAddFolderToGalleryLibrary() { return boolOr(GALLERY_AUTOADD, true); }
void PCSettings::setAutoAddFolderToGalleryLibrary(bool value) { store(GALLERY_AUTOADD, value); }
bool PCSettings::isGalleryIgnoreSmallSize() { return boolOr(GALLERY_IGNORESMALL, false); }
void PCSettings::setGalleryIgnoreSmallSize(bool value) { store(GALLERY_IGNORESMALL, value); }
bool PCSettings::isAutoAddFolderToMusicLibrary() { return boolOr(MUSIC_AUTOADD, true); }
void PCSettings::setAutoAddFolderToMusicLibrary(bool value) { store(MUSIC_AUTOADD, value); }
bool PCSettings::isMusicIgnoreSmallSize() { return boolOr(MUSIC_IGNORESMALL, false); }
void PCSettings::setMusicIgnoreSmallSize(bool value) { store(MUSIC_IGNORESMALL, value); }
bool PCSettings::isEnbaleSlideshowEffect() { return boolOr(PHOTO_SLIDESHOWEFFECT, true); }
void PCSettings::setEnbaleSlideshowEffect(bool value) { store(PHOTO_SLIDESHOWEFFECT, value); }
int PCSettings::slideshowDuration() { return intOr(PHOTO_SLIDESHOWDURATION, 1); }
void PCSettings::setSlideshowDuration(int seconds) { store(PHOTO_SLIDESHOWDURATION, seconds); }
bool PCSettings::videoFullscreen() { return boolOr(VIDEO_FULLSCREEN, true); }
void PCSettings::setVideoFullscreen(bool value) { store(VIDEO_FULLSCREEN, value); }
int PCSettings::videoPlaybackRatio() { return intOr(VIDEO_RATIO, 0); }
void PCSettings::setVideoPlaybackRatio(int mode) { store(VIDEO_RATIO, mode); }
bool PCSettings::useGracenoteDatabase() { return boolOr(USEGRACENOTEDATABASE, true); }
void PCSettings::setUseGracenoteDatabase(bool value) { store(USEGRACENOTEDATABASE, value); }
QString PCSettings::gracenoteWebPage() { return stored(GRACENOTE_WEBPAGE).toString(); }
void PCSettings::setGracenoteWebPage(const QString& address) { store(GRACENOTE_WEBPAGE, address); }
int PCSettings::importCreateMethod() { return intOr(IMPORT_CREATEMETHOD, 0); }
void PCSettings::setImportCreateMethod(int method) { store(IMPORT_CREATEMETHOD, method); }
QString PCSettings::galleryImportPath() { return folderOr(IMPORT_GALLERYPATH, QStandardPaths::PicturesLocation); }
void PCSettings::setGalleryImportPath(const QString& path) { store(IMPORT_GALLERYPATH, path); }
QString PCSettings::musicImportPath() { return folderOr(IMPORT_MUSICPATH, QStandardPaths::MusicLocation); }
void PCSettings::setMusicImportPath(const QString& path) { store(IMPORT_MUSICPATH, path); }
bool PCSettings::isAudioMute() { return boolOr(PLAYER_MUTE, false); }
void PCSettings::setAudioMute(bool value) { store(PLAYER_MUTE, value); }
float PCSettings::audioVolume() { return floatOr(PLAYER_VOLUME, -1.0f); }
void PCSettings::setAudioVolume(float volume) { store(PLAYER_VOLUME, volume); }
bool PCSettings::isVideoMute() { return false; }
void PCSettings::setVideoMute(bool value) { store(PLAYBACK_MUTE, value); }
float PCSettings::videoVolume() { return floatOr(PLAYBACK_VOLUME, -1.0f); }
void PCSettings::setVideoVolume(float volume) { store(PLAYBACK_VOLUME, volume); }
int PCSettings::discoverOption() { return intOr(DISCOVEROPTION, 7); }
void PCSettings::setDiscoverOption(int bits) { store(DISCOVEROPTION, bits); }
int PCSettings::externalOption() { return intOr(EXTERNALOPTION, 3); }
void PCSettings::setExternalOption(int bits) { store(EXTERNALOPTION, bits); }
QStringList PCSettings::importItunesPlaylist() { return stored(IMPORTPLAYLIST).toStringList(); }
void PCSettings::setImportITunesPlaylist(const QStringList& playlistNames) { store(IMPORTPLAYLIST, playlistNames); }
QString PCSettings::discRipperPath() { return folderOr(CD_RIPPERPATH, QStandardPaths::MusicLocation); }
void PCSettings::setDiscRipperPath(const QString& path) { store(CD_RIPPERPATH, path); }
int PCSettings::discRipperFormat() { return intOr(CD_FORMAT, 0); }
void PCSettings::setDiscRipperFormat(int format) { store(CD_FORMAT, format); }
int PCSettings::discRipperQuality() { return intOr(CD_QUALITY, 0); }
void PCSettings::setDiscRipperQuality(int quality) { store(CD_QUALITY, quality); }
QString PCSettings::lastDownloadVersion() { return stored(UPDATE_VERSION).toString(); }
void PCSettings::setLastDownloadVersion(const QString& version) { store(UPDATE_VERSION, version); }
bool PCSettings::isShuffle() { return false; }
void PCSettings::setShuffle(bool) {}
