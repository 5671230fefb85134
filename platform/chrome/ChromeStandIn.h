#pragma once
// Chrome's scripting on this platform: the script host answers the read
// script and the four write scripts Chromlet sends over Chrome's own
// "Bookmarks" JSON file. Members the scripts do not touch are kept as read;
// the file is written to a temporary name and renamed into place. While a
// live Chrome holds the profile (its SingletonLock) every script fails.
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ChromeStandIn
{
public:
    ChromeStandIn() = delete;

    // The settings key of a profile folder that overrides Chrome's own.
    static constexpr const char* profileSettingKey = "Chromlet/ChromeProfile";
    // The read script, as Chromlet sends it.
    static const QString& readScript();

    static void install();
    static void uninstall();

    // The setting, else the first of google-chrome/Default and
    // chromium/Default (in $XDG_CONFIG_HOME, then ~/.config) that has a
    // Bookmarks file; Chrome's in the first folder when none has.
    static QString profileFolder();
    // $XDG_CONFIG_HOME (when set), then ~/.config.
    static QStringList configFolders();
    // The "checksum" of a Bookmarks file as Chrome computes it: MD5 over
    // every node of the bookmark bar, the other and the synced folders in
    // order, a node before its children: its id, its title in UTF-16 (low
    // byte first), then "url" and its address, or "folder". Lower-case hex.
    static QString checksum(const QJsonObject& roots);
    // A live process holds the profile's user-data folder.
    static bool profileInUse(const QString& profile);
};
