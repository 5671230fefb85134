#include "PCITunesLibraryHelper.h"

#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "PropertyList.h"

#include <QDir>
#include <QUrl>

const QString PCITunesLibraryHelper::libraryFolderKey = QStringLiteral("AppleLibraryFolder");

QString PCITunesLibraryHelper::libraryFolder()
{
    const QString configured = OBLUserDefaults::objectForKey(libraryFolderKey).toString();
    if (configured.isEmpty())
        return QDir::homePath() + QStringLiteral("/Library");
    if (configured == u'~' || configured.startsWith(QLatin1String("~/")))
        return QDir::homePath() + configured.mid(1);
    return configured;
}

std::optional<QString> PCITunesLibraryHelper::localPathOfURL(const QString& text)
{
    // iTunes writes "file://localhost/…"; any other host is no file here.
    const QUrl url(text);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Only an absolute path names a file: a relative one would be looked for
    // wherever the program runs.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return path;
}

std::optional<QString> PCITunesLibraryHelper::iTunesLibraryDatabase()
{
    const auto preferences =
        PropertyList::readDictionary(libraryFolder() + QStringLiteral("/Preferences/com.apple.iApps.plist"));
    const QVariantList recent =
        preferences ? preferences->value(QStringLiteral("iTunesRecentDatabases")).toList() : QVariantList();
    const std::optional<QString> path =
        recent.isEmpty() ? std::nullopt : localPathOfURL(recent.first().toString());
    if (!path)
        PCLogControl::outputLog("PCITunesLibraryHelper iTunesLibraryDatabase failed");
    return path;
}

std::optional<QVariantMap> PCITunesLibraryHelper::openiTuneLibrary()
{
    const std::optional<QString> path = iTunesLibraryDatabase();
    std::optional<QVariantMap> library;
    if (path)
        library = PropertyList::readDictionary(*path);
    if (!library)
        PCLogControl::outputLog("PCITunesLibraryHelper iTunesDictionary failed");
    return library;
}

std::optional<QStringList> PCITunesLibraryHelper::trackPaths(const QVariant& library, QString* error)
{
    const auto failed = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (library.typeId() != QMetaType::QVariantMap)
        return failed("the iTunes library holds no dictionary");
    const QVariant tracks = library.toMap().value(QStringLiteral("Tracks"));
    if (tracks.typeId() != QMetaType::QVariantMap)
        return failed("the iTunes library holds no \"Tracks\" dictionary");
    const QVariantMap entries = tracks.toMap();
    QStringList paths;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap track = it.value().toMap();
        const auto location = track.constFind(QStringLiteral("Location"));
        if (location == track.cend()) {
            PCLogControl::outputLog("track ID:%s key:Location not found",
                                    qPrintable(track.value(QStringLiteral("Track ID")).toString()));
            continue;
        }
        // Only a text is a URL: another value's text form is no location.
        const QString text = location->typeId() == QMetaType::QString ? location->toString() : QString();
        const std::optional<QString> path = localPathOfURL(text);
        if (!path) {
            PCLogControl::outputLog("Location:%s parse failed", qPrintable(text));
            continue;
        }
        paths.append(*path);
    }
    return paths;
}

bool PCITunesLibraryHelper::isPlaylistSkipped(const QVariantMap& playlist)
{
    if (playlist.contains(QStringLiteral("Distinguished Kind")))
        return true;
    for (const char* kind : {"Master", "Music", "Movies", "TV Shows", "Books", "Folder", "Podcasts"})
        if (playlist.value(QLatin1String(kind)).toBool())
            return true;
    const QString name = playlist.value(QStringLiteral("Name")).toString();
    return name == QLatin1String("Genius") || name == QLatin1String("iTunes DJ");
}

QList<PCPlaylistNode> PCITunesLibraryHelper::iTunesPlaylists(const std::optional<QVariantMap>& library)
{
    QList<PCPlaylistNode> nodes;
    if (!library)
        return nodes;
    for (const QVariant& entry : library->value(QStringLiteral("Playlists")).toList()) {
        const QVariantMap playlist = entry.toMap();
        const QString name = playlist.value(QStringLiteral("Name")).toString();
        if (isPlaylistSkipped(playlist)) {
            PCLogControl::outputLog("playlist skipped %s", qPrintable(name));
            continue;
        }
        PCLogControl::outputLog("playlist import %s", qPrintable(name));
        PCPlaylistNode node;
        node.setPlaylistName(name);
        node.setPlaylistSource(QStringLiteral("iTunes"));
        node.setPlaylistState(false);
        node.setPlaylistSongNumber(playlist.value(QStringLiteral("Playlist Items")).toList().size());
        nodes.append(node);
    }
    return nodes;
}
