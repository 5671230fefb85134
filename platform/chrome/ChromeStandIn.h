#pragma once
// Chrome's scripting on this platform: the script host answers the read
// script and the four write scripts Chromlet sends over Chrome's own
// "Bookmarks" JSON file. Members the scripts do not touch are kept as read;
// the file is written to a temporary name and renamed into place. While a
// live Chrome holds the profile (its SingletonLock) every script fails.
#include <QString>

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

    // The setting, else ~/.config/google-chrome/Default, else
    // ~/.config/chromium/Default (whichever has a Bookmarks file; the first
    // when neither has).
    static QString profileFolder();
    // A live process holds the profile's user-data folder.
    static bool profileInUse(const QString& profile);
};
