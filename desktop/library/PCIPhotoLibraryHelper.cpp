#include "PCIPhotoLibraryHelper.h"

#include "PCITunesLibraryHelper.h"
#include "PCLogControl.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace {

QString iPhotoExpandTilde(const QString& path)
{
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString iPhotoPreferencesPath()
{
    return PCITunesLibraryHelper::libraryFolder() + QStringLiteral("/Preferences/com.apple.iPhoto.plist");
}

// iPhoto's preferences; none when the file is missing or unreadable.
std::optional<QVariantMap> iPhotoPreferences()
{
    const QString path = iPhotoPreferencesPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return PropertyList::readDictionary(path).value_or(QVariantMap());
}

QString iPhotoRootDirectory(const QVariantMap& preferences)
{
    return iPhotoExpandTilde(preferences.value(QStringLiteral("RootDirectory")).toString());
}

// The library folder when the preferences name one that exists, else empty.
QString iPhotoExistingLibrary(const std::optional<QVariantMap>& preferences)
{
    if (!preferences)
        return {};
    const QString root = iPhotoRootDirectory(*preferences);
    return !root.isEmpty() && QFileInfo::exists(root) ? root : QString();
}

QString iPhotoMasters(const QString& library)
{
    const QString masters = library + QStringLiteral("/Masters");
    PCLogControl::outputLog("~/iPhoto.photolibrary/Masters:%s", qPrintable(masters));
    return masters;
}

} // namespace

QString PCIPhotoLibraryHelper::getiPhotoPath()
{
    const QString library = iPhotoExistingLibrary(iPhotoPreferences());
    return library.isEmpty() ? QString() : iPhotoMasters(library);
}

QString PCIPhotoLibraryHelper::getiPhotoPath2()
{
    const std::optional<QVariantMap> preferences = iPhotoPreferences();
    const QString library = iPhotoExistingLibrary(preferences);
    if (library.isEmpty())
        return {};
    const QString music = iPhotoExpandTilde(preferences->value(QStringLiteral("BackgroundMusicPath")).toString());
    const QLatin1String program("iPhoto.app");
    const qsizetype at = music.indexOf(program);
    if (at < 0 || !QFileInfo::exists(music.left(at + program.size())))
        return {};
    return iPhotoMasters(library);
}

QString PCIPhotoLibraryHelper::getiPhotoThumbPath()
{
    const QString library = iPhotoExistingLibrary(iPhotoPreferences());
    if (library.isEmpty())
        return {};
    const QString thumbnails = library + QStringLiteral("/Thumbnails");
    PCLogControl::outputLog("~/iPhoto.photolibrary/Thumbnails:%s", qPrintable(thumbnails));
    return thumbnails;
}

QStringList PCIPhotoLibraryHelper::getiPhotoPathArray()
{
    QStringList folders;
    const std::optional<QVariantMap> preferences = iPhotoPreferences();
    if (!preferences) {
        // iPhoto has no Linux build: its absence is the rule, only traced.
        PCLogControl::outputLogFormat(PCLogControl::levelTrace, "iphoto applacation is not exist");
        return folders;
    }
    // Without "RootDirectory" there is no library: neither folder exists.
    const QString root = iPhotoRootDirectory(*preferences);
    const QString masters = root.isEmpty() ? QString() : root + QStringLiteral("/Masters");
    if (!masters.isEmpty() && QFileInfo::exists(masters))
        folders.append(masters);
    else
        PCLogControl::outputLog("iphoto applacation is available,but ~/Masters is not exist");
    const QString previews = root.isEmpty() ? QString() : root + QStringLiteral("/Previews");
    if (!previews.isEmpty() && QFileInfo::exists(previews))
        folders.append(previews);
    else
        PCLogControl::outputLog("iphoto applacation is available,but ~/Previews is not exist");
    return folders;
}
