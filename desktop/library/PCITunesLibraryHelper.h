#pragma once
// Finds the iTunes library where iTunes records it and reads its playlists.
// Other programs' files are only read, never written. The preference files
// live under a library folder of their own (a setting, by default
// ~/Library), as they would on the machine that made them.
#include "PCPlaylistNode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class PCITunesLibraryHelper
{
public:
    PCITunesLibraryHelper() = delete;

    // The setting that names the folder holding "Preferences/…".
    static const QString libraryFolderKey; // "AppleLibraryFolder"
    // That folder: the setting, else "<home>/Library".
    static QString libraryFolder();
    // The local absolute path of a "file:" URL text (percent escapes
    // decoded; no host or "localhost"); none for anything else.
    static std::optional<QString> localPathOfURL(const QString& text);

    // The first entry of "iTunesRecentDatabases" in com.apple.iApps as a
    // local path; none when missing.
    static std::optional<QString> iTunesLibraryDatabase();
    // The library's top-level dictionary; none when it cannot be read.
    static std::optional<QVariantMap> openiTuneLibrary();
    // Whether a playlist is left out of the import: iTunes' own lists
    // ("Distinguished Kind", the kind flags, Genius, iTunes DJ).
    static bool isPlaylistSkipped(const QVariantMap& playlist);
    // The local paths of the tracks of a library read from its file: each
    // entry of "Tracks" with a "Location" that is a local file URL, entries
    // without one logged and passed over. None, with the reason, when the
    // value is no library (no dictionary, or no "Tracks" dictionary in it).
    static std::optional<QStringList> trackPaths(const QVariant& library, QString* error = nullptr);
    // One node per imported playlist, in the order of the file; empty for no
    // library.
    static QList<PCPlaylistNode> iTunesPlaylists(const std::optional<QVariantMap>& library);
};
