#pragma once
// The folder that holds all of the phone's state (see PhoneRoot.md): build
// values and system properties, settings, application data and preferences,
// content databases, and the storage volumes. Phone paths ("/sdcard/Music")
// map below it and can never leave it.
#include <string>

namespace zuza::system {

class PhoneRoot {
public:
    // Name of the file that marks a folder as a phone root.
    static constexpr const char* kMarkerFile = "zuza-phone-root";

    // Makes the folder the phone's root. A missing or empty folder gets the
    // default layout; a folder that holds anything but a phone root is
    // refused (error says why), so that no other folder is written into.
    // Loads the system properties.
    static bool open(const std::string& folder, std::string& error);
    // Forgets the root (nothing is deleted).
    static void close();
    // The absolute root folder; empty while none is open.
    static std::string getPath();

    // The host path of an absolute phone path. False when no root is open,
    // the path is not absolute, or it would lead out of the root (through
    // "..", or a symbolic link pointing elsewhere).
    static bool resolve(const std::string& phonePath, std::string& hostPath);
};

} // namespace zuza::system
