#pragma once
// Files of the state folder and of a phone root: the "key=value" files (the
// phone root's format: "#" starts a comment, "\\" and "\n" escaped in
// values), and phone paths opened beneath the phone root only.
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fakeadb {

using KeyValues = std::map<std::string, std::string>;

// A missing file reads as no entries.
KeyValues readKeyValues(const std::string& path);
// Nothing when the file cannot be opened: a file removed between being
// listed and being read is gone, not a file of no entries.
std::optional<KeyValues> readExistingKeyValues(const std::string& path);
// Written to a temporary name beside the file and renamed into place.
bool writeKeyValues(const std::string& path, const KeyValues& values);

// The phone's system properties: system/build.prop, then data/property/persist.prop.
KeyValues phoneProperties(const std::string& phoneRoot);

// A phone path ("/sdcard/a.txt") read or written beneath the phone root: the
// aliases /sdcard, /mnt/sdcard and /mnt/sdcard2 apply, and neither "..",
// nor an absolute or escaping symbolic link, leads out of the root. errno
// tells why on failure.
std::optional<std::string> readPhoneFile(const std::string& phoneRoot, const std::string& phonePath);
// The entries of a phone folder beneath the root (names only, "." and ".."
// left out), or nothing when the path is no folder there; errno tells why.
std::optional<std::vector<std::string>> listPhoneFolder(const std::string& phoneRoot, const std::string& phonePath);
// The status of a phone path beneath the root (through the same aliases and
// with the same confinement); nothing when it is not there.
std::optional<struct stat> statPhonePath(const std::string& phoneRoot, const std::string& phonePath);
// Missing folders on the way are made.
bool writePhoneFile(const std::string& phoneRoot, const std::string& phonePath, const std::string& bytes);

} // namespace fakeadb
