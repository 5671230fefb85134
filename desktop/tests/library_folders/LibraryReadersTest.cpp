// The iTunes and iPhoto readers over preference files written by the test
// (XML and binary property lists) under a library folder of the test's home.
#include "LibraryFoldersTestSupport.h"

#include "OBLUserDefaults.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCITunesLibraryHelper.h"
#include "PropertyList.h"

#include <QUrl>

#include <plist/plist.h>

namespace {

QVariantMap readerPlaylist(const QString& name, const QVariantMap& flags = {}, int items = -1)
{
    QVariantMap playlist = flags;
    playlist.insert(QStringLiteral("Name"), name);
    if (items >= 0) {
        QVariantList list;
        for (int i = 0; i < items; ++i)
            list.append(QVariantMap{{QStringLiteral("Track ID"), 100 + i}});
        playlist.insert(QStringLiteral("Playlist Items"), list);
    }
    return playlist;
}

// The value as a binary property list.
bool writeBinary(const QString& path, const QVariant& value)
{
    const std::optional<QByteArray> xml = PropertyList::toXML(value);
    if (!xml)
        return false;
    plist_t root = nullptr;
    plist_from_xml(xml->constData(), uint32_t(xml->size()), &root);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    QFile out(path);
    const bool written = bytes && out.open(QIODevice::WriteOnly) && out.write(bytes, length) == qint64(length);
    free(bytes);
    return written;
}

} // namespace

class desktopLibraryReaders : public LibraryFoldersTest
{
protected:
    QString preferences(const char* name) const
    {
        return folder(QStringLiteral("Library/Preferences")) + u'/' + QString::fromLatin1(name);
    }
};

TEST_F(desktopLibraryReaders, iTunesLibraryIsTheFirstRecentDatabase)
{
    EXPECT_EQ(PCITunesLibraryHelper::libraryFolder(), homePath() + QStringLiteral("/Library"));
    // No preferences: nothing, logged.
    EXPECT_FALSE(PCITunesLibraryHelper::iTunesLibraryDatabase());
    EXPECT_FALSE(PCITunesLibraryHelper::openiTuneLibrary());
    EXPECT_TRUE(logged(QStringLiteral("PCITunesLibraryHelper iTunesLibraryDatabase failed")));
    EXPECT_TRUE(logged(QStringLiteral("PCITunesLibraryHelper iTunesDictionary failed")));

    const QString first = file(QStringLiteral("Music/iTunes Stuff/Libr\u00e4ry %1.xml"));
    const QString second = file(QStringLiteral("Music/Other/Library.xml"));
    ASSERT_TRUE(PropertyList::write(first, QVariantMap{{QStringLiteral("Playlists"), QVariantList()}}));
    ASSERT_TRUE(PropertyList::write(second, QVariantMap{{QStringLiteral("Other"), 1}}));
    // Binary preferences, as iTunes writes them; the URL percent-escaped.
    ASSERT_TRUE(writeBinary(preferences("com.apple.iApps.plist"),
                            QVariantMap{{QStringLiteral("iTunesRecentDatabases"),
                                         QVariantList{QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded),
                                                      QUrl::fromLocalFile(second).toString()}}}));
    EXPECT_EQ(PCITunesLibraryHelper::iTunesLibraryDatabase(), first);
    const auto library = PCITunesLibraryHelper::openiTuneLibrary();
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->contains(QStringLiteral("Playlists")));

    // The library folder is a setting.
    OBLUserDefaults::setObject(PCITunesLibraryHelper::libraryFolderKey, homePath() + QStringLiteral("/Elsewhere"));
    EXPECT_FALSE(PCITunesLibraryHelper::iTunesLibraryDatabase());
}

TEST_F(desktopLibraryReaders, locationsAreLocalFileURLsOnly)
{
    const struct
    {
        QString text;
        std::optional<QString> path;
    } cases[] = {
        {QStringLiteral("file://localhost/Users/me/Music/A%20B/%C3%89t%C3%A9.mp3"),
         QStringLiteral("/Users/me/Music/A B/\u00c9t\u00e9.mp3")},
        {QStringLiteral("file:///home/me/100%25.mp3"), QStringLiteral("/home/me/100%.mp3")},
        {QStringLiteral("file://server/share/a.mp3"), std::nullopt},
        {QStringLiteral("http://localhost/a.mp3"), std::nullopt},
        {QStringLiteral("/plain/path.mp3"), std::nullopt},
        // No absolute path: the scan would look for it wherever it runs.
        {QStringLiteral("file:Music/a.mp3"), std::nullopt},
        {QStringLiteral("file:\u00af/localhost/a.mp3"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCITunesLibraryHelper::localPathOfURL(c.text), c.path) << qPrintable(c.text);
}

TEST_F(desktopLibraryReaders, specialPlaylistsAreSkipped)
{
    const QVariant yes(true);
    const QVariant no(false);
    const struct
    {
        QVariantMap playlist;
        bool skipped;
    } cases[] = {
        {readerPlaylist(QStringLiteral("Road")), false},
        {readerPlaylist(QStringLiteral("genius")), false},
        {readerPlaylist(QStringLiteral("Genius")), true},
        {readerPlaylist(QStringLiteral("iTunes DJ")), true},
        {readerPlaylist(QStringLiteral("Library"), {{QStringLiteral("Master"), yes}}), true},
        {readerPlaylist(QStringLiteral("Music"), {{QStringLiteral("Music"), no}}), false},
        {readerPlaylist(QStringLiteral("Purchased"), {{QStringLiteral("Distinguished Kind"), 0}}), true},
        {readerPlaylist(QStringLiteral("Folder"), {{QStringLiteral("Folder"), yes}}), true},
        {readerPlaylist(QStringLiteral("Films"), {{QStringLiteral("Movies"), 1}}), true},
        {readerPlaylist(QStringLiteral("Shows"), {{QStringLiteral("TV Shows"), yes}}), true},
        {readerPlaylist(QStringLiteral("Read"), {{QStringLiteral("Books"), yes}}), true},
        {readerPlaylist(QStringLiteral("Talk"), {{QStringLiteral("Podcasts"), yes}}), true},
    };
    QVariantList playlists;
    QStringList imported;
    for (const auto& c : cases) {
        EXPECT_EQ(PCITunesLibraryHelper::isPlaylistSkipped(c.playlist), c.skipped)
            << qPrintable(c.playlist.value(QStringLiteral("Name")).toString());
        playlists.append(c.playlist);
        if (!c.skipped)
            imported.append(c.playlist.value(QStringLiteral("Name")).toString());
    }
    playlists.append(readerPlaylist(QStringLiteral("Five"), {}, 5));

    const QList<PCPlaylistNode> nodes =
        PCITunesLibraryHelper::iTunesPlaylists(QVariantMap{{QStringLiteral("Playlists"), playlists}});
    QStringList names;
    for (const PCPlaylistNode& node : nodes) {
        names.append(node.playlistName());
        EXPECT_EQ(node.playlistSource(), QStringLiteral("iTunes"));
        EXPECT_FALSE(node.playlistState());
    }
    EXPECT_EQ(names, imported + QStringList{QStringLiteral("Five")});
    EXPECT_EQ(nodes.first().playlistSongNumber(), 0); // no "Playlist Items"
    EXPECT_EQ(nodes.last().playlistSongNumber(), 5);
    EXPECT_TRUE(logged(QStringLiteral("playlist skipped Genius")));
    EXPECT_TRUE(logged(QStringLiteral("playlist import genius")));
    EXPECT_TRUE(PCITunesLibraryHelper::iTunesPlaylists(std::nullopt).isEmpty());
}

TEST_F(desktopLibraryReaders, iPhotoFoldersComeFromItsPreferences)
{
    // iPhoto never ran.
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath().isEmpty());
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoThumbPath().isEmpty());
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath2().isEmpty());
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPathArray().isEmpty());
    // iPhoto's absence is the rule here: a default log does not mention it.
    EXPECT_FALSE(logged(QStringLiteral("iphoto applacation is not exist")));

    // Preferences without "RootDirectory": no library.
    const QString prefs = preferences("com.apple.iPhoto.plist");
    ASSERT_TRUE(PropertyList::write(prefs, QVariantMap{{QStringLiteral("Other"), 1}}));
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath().isEmpty());
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPathArray().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("iphoto applacation is available,but ~/Masters is not exist")));
    EXPECT_TRUE(logged(QStringLiteral("iphoto applacation is available,but ~/Previews is not exist")));

    // A library with Masters but no Previews; "~" is the home; no program.
    const QString library = folder(QStringLiteral("Pictures/iPhoto Library.photolibrary"));
    folder(QStringLiteral("Pictures/iPhoto Library.photolibrary/Masters"));
    QVariantMap values{{QStringLiteral("RootDirectory"), QStringLiteral("~/Pictures/iPhoto Library.photolibrary")},
                       {QStringLiteral("BackgroundMusicPath"),
                        QStringLiteral("~/Applications/iPhoto.app/Contents/Resources/Music")}};
    ASSERT_TRUE(writeBinary(prefs, values));
    EXPECT_EQ(PCIPhotoLibraryHelper::getiPhotoPath(), library + QStringLiteral("/Masters"));
    EXPECT_EQ(PCIPhotoLibraryHelper::getiPhotoThumbPath(), library + QStringLiteral("/Thumbnails"));
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath2().isEmpty());
    EXPECT_EQ(PCIPhotoLibraryHelper::getiPhotoPathArray(), QStringList{library + QStringLiteral("/Masters")});
    EXPECT_EQ(lines().count(QStringLiteral("iphoto applacation is available,but ~/Previews is not exist")), 2);

    // With the program and both folders.
    folder(QStringLiteral("Applications/iPhoto.app"));
    folder(QStringLiteral("Pictures/iPhoto Library.photolibrary/Previews"));
    EXPECT_EQ(PCIPhotoLibraryHelper::getiPhotoPath2(), library + QStringLiteral("/Masters"));
    EXPECT_EQ(PCIPhotoLibraryHelper::getiPhotoPathArray(),
              (QStringList{library + QStringLiteral("/Masters"), library + QStringLiteral("/Previews")}));
    // A music path that names no program.
    values.insert(QStringLiteral("BackgroundMusicPath"), QStringLiteral("~/Music"));
    ASSERT_TRUE(PropertyList::write(prefs, values));
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath2().isEmpty());
    // A library folder that is gone.
    QDir(library).removeRecursively();
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoPath().isEmpty());
    EXPECT_TRUE(PCIPhotoLibraryHelper::getiPhotoThumbPath().isEmpty());
}
