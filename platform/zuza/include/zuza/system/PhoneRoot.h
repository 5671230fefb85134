#pragma once
// The folder that holds all of the phone's state (see PhoneRoot.md): build
// values and system properties, settings, application data and preferences,
// content databases, and the storage volumes. Phone paths ("/sdcard/Music")
// map below it and can never leave it.
#include <deque>
#include <memory>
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
    // The same making of a missing or empty folder into a fresh phone root,
    // without opening it: for the programs that hand a phone root to
    // tervane-host and write into it first (the fake adb's install).
    static bool prepare(const std::string& folder, std::string& error);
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
        // A descriptor (O_PATH) of the holding folder; -1 for no location.
        int folder() const { return holder ? *holder : -1; }
        // The last element's name; "." for the folder itself.
        const std::string& name() const { return leaf; }
        // The element's path below the root with every link resolved ("" for
        // the root itself): "storage/emulated/0/Music/a.mp3".
        const std::string& canonical() const { return canonicalPath; }

    private:
        friend class PhoneRoot;
        std::shared_ptr<const int> holder;  // closes the descriptor with its last holder
        std::string leaf;
        std::string canonicalPath;
    };

    static bool locate(const std::string& phonePath, bool followLast, Location& location);
    // The folder a location names, itself held open (its name is then ".");
    // false when it is no folder.
    static bool openFolder(const Location& location, Location& folder);
    // An element of a folder held open (by openFolder), with no walk: the
    // caller looks at what it is (a link found there must be walked to anew).
    static Location child(const Location& folder, const std::string& name);
    // The folder a path names, held open, found by the kernel at once when
    // no link and no ".." is on its way (false otherwise, or when it is no
    // folder: locate and openFolder then judge it).
    static bool openFolderWithoutLinks(const std::string& phonePath, Location& folder);

private:
    // The kernel walks a path with no link and no ".." on its way at once,
    // beneath the root: what locate's own walk would find, for a fraction
    // of its calls. False (nothing found) for any other path, which the
    // walk judges.
    static bool locateWithoutLinks(int rootFolder, const std::deque<std::string>& elements, bool followLast,
                                   Location& location);
};

} // namespace zuza::system
