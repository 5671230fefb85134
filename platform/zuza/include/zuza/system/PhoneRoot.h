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

    // Where a phone path leads, found in the kernel one name at a time: the
    // folder that holds its last element, held open, and that element's
    // name. Each name is opened beneath the folder before it without
    // following links; a symbolic link is read and followed by hand, and
    // only while it stays inside the root. An operation on (folder, name)
    // then acts where the walk ended, whatever is swapped in meanwhile.
    class Location {
    public:
        Location() = default;
        ~Location();
        Location(const Location&) = delete;
        Location& operator=(const Location&) = delete;

        // A descriptor (O_PATH) of the holding folder.
        int folder() const { return folderFd; }
        // The last element's name; "." for the root itself.
        const std::string& name() const { return leaf; }
        // The element's path below the root with every link resolved ("" for
        // the root itself): "storage/emulated/0/Music/a.mp3".
        const std::string& canonical() const { return canonicalPath; }

    private:
        friend class PhoneRoot;
        int folderFd = -1;
        std::string leaf;
        std::string canonicalPath;
    };

    // Finds the phone path beneath the root. A symbolic link as the last
    // element is followed when followLast is set (it must then lead to
    // something), else the location names the link itself. The last element
    // need not exist. False (errno set) when no root is open, the path is not
    // absolute, it leads out of the root, or a folder on the way is missing;
    // canonical() then still tells where it would lead.
    static bool locate(const std::string& phonePath, bool followLast, Location& location);
};

} // namespace zuza::system
