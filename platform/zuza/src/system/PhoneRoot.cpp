#include "zuza/system/PhoneRoot.h"

#include "zuza/system/SystemProperties.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace zuza::system {

namespace fs = std::filesystem;

namespace {

struct RootSlot {
    std::mutex mutex;
    std::string path;  // canonical
};

RootSlot& slot()
{
    static RootSlot instance;
    return instance;
}

// Phone folders that other phone paths name too.
struct Alias {
    const char* phonePrefix;
    const char* target;
};
const Alias kAliases[] = {
    {"/sdcard", "/storage/emulated/0"},
    {"/mnt/sdcard", "/storage/emulated/0"},
    {"/mnt/sdcard2", "/storage/sdcard1"},
};

const char* const kLayoutFolders[] = {
    "system",
    "data/property",
    "data/system/settings",
    "data/data",
    "data/databases",
    "storage/emulated/0",
    "storage/sdcard1",
};

// Build values of the stand-in phone.
const char* const kDefaultBuildProperties =
    "# Build values of this phone (read-only system properties).\n"
    "ro.product.manufacturer=Zelto\n"
    "ro.product.brand=zelto\n"
    "ro.product.model=Zelto Host\n"
    "ro.product.name=zelto_host\n"
    "ro.product.device=host\n"
    "ro.product.board=host\n"
    "ro.product.cpu.abi=x86_64\n"
    "ro.hardware=host\n"
    "ro.build.id=ORBILO\n"
    "ro.build.display.id=ORBILO host build\n"
    "ro.build.type=user\n"
    "ro.build.tags=release-keys\n"
    "ro.build.version.release=4.1.2\n"
    "ro.build.version.sdk=16\n"
    "ro.build.version.codename=REL\n"
    "ro.build.version.incremental=1\n"
    "ro.serialno=ORBILO0000000001\n";

bool writeFile(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

bool createLayout(const fs::path& root, std::string& error)
{
    std::error_code failure;
    for (const char* folder : kLayoutFolders) {
        fs::create_directories(root / folder, failure);
        if (failure) {
            error = "cannot create " + (root / folder).string() + ": " + failure.message();
            return false;
        }
    }
    if (!writeFile(root / "system/build.prop", kDefaultBuildProperties)
        || !writeFile(root / "data/property/persist.prop", "")
        || !writeFile(root / PhoneRoot::kMarkerFile, "zuza phone root, layout 1\n")) {
        error = "cannot write the files of the phone root " + root.string();
        return false;
    }
    return true;
}

// "/a/./b/../c" -> "/a/c"; false when ".." climbs above "/".
bool normalise(const std::string& phonePath, std::string& normalised)
{
    if (phonePath.empty() || phonePath[0] != '/' || phonePath.find('\0') != std::string::npos)
        return false;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= phonePath.size()) {
        size_t next = phonePath.find('/', at);
        if (next == std::string::npos)
            next = phonePath.size();
        const std::string part = phonePath.substr(at, next - at);
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    normalised.clear();
    for (const std::string& part : parts)
        normalised += "/" + part;
    if (normalised.empty())
        normalised = "/";
    return true;
}

bool isWithin(const fs::path& path, const fs::path& root)
{
    auto inner = path.begin();
    for (auto outer = root.begin(); outer != root.end(); ++outer, ++inner) {
        if (inner == path.end() || *inner != *outer)
            return false;
    }
    return true;
}

} // namespace

bool PhoneRoot::open(const std::string& folder, std::string& error)
{
    std::error_code failure;
    if (folder.empty()) {
        error = "no phone root given";
        return false;
    }
    const fs::path requested = fs::absolute(folder, failure);
    if (!fs::exists(requested, failure)) {
        fs::create_directories(requested, failure);
        if (failure) {
            error = "cannot create " + requested.string() + ": " + failure.message();
            return false;
        }
    }
    if (!fs::is_directory(requested, failure)) {
        error = requested.string() + " is not a folder";
        return false;
    }
    const fs::path root = fs::canonical(requested, failure);
    if (failure) {
        error = "cannot open " + requested.string() + ": " + failure.message();
        return false;
    }
    if (!fs::exists(root / kMarkerFile, failure)) {
        if (!fs::is_empty(root, failure)) {
            error = root.string() + " is neither empty nor a phone root (no " + kMarkerFile + " file)";
            return false;
        }
        if (!createLayout(root, error))
            return false;
    }
    {
        RootSlot& current = slot();
        std::lock_guard lock(current.mutex);
        current.path = root.string();
    }
    SystemProperties::reload();
    return true;
}

void PhoneRoot::close()
{
    {
        RootSlot& current = slot();
        std::lock_guard lock(current.mutex);
        current.path.clear();
    }
    SystemProperties::reload();
}

std::string PhoneRoot::getPath()
{
    RootSlot& current = slot();
    std::lock_guard lock(current.mutex);
    return current.path;
}

bool PhoneRoot::resolve(const std::string& phonePath, std::string& hostPath)
{
    const std::string rootText = getPath();
    std::string normalised;
    if (rootText.empty() || !normalise(phonePath, normalised))
        return false;
    for (const Alias& alias : kAliases) {
        const std::string prefix = alias.phonePrefix;
        if (normalised == prefix || normalised.rfind(prefix + "/", 0) == 0) {
            normalised = alias.target + normalised.substr(prefix.size());
            break;
        }
    }
    const fs::path root(rootText);
    const fs::path host = normalised == "/" ? root : root / normalised.substr(1);
    // A symbolic link inside the root must not lead out of it: the deepest
    // part of the path that exists is checked where it really is.
    std::error_code failure;
    fs::path existing = host;
    while (!fs::exists(fs::symlink_status(existing, failure)) && existing != root)
        existing = existing.parent_path();
    const fs::path real = fs::weakly_canonical(existing, failure);
    if (failure || !isWithin(real, root))
        return false;
    hostPath = host.string();
    return true;
}

} // namespace zuza::system
