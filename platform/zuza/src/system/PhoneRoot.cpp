#include "zuza/system/PhoneRoot.h"

#include "zuza/system/SystemProperties.h"

#include <fcntl.h>
#include <climits>
#include <cstring>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <optional>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace zuza::system {

namespace fs = std::filesystem;

namespace {

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(Descriptor&& other) noexcept : fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd >= 0)
                ::close(fd);
            fd = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    int release()
    {
        const int taken = fd;
        fd = -1;
        return taken;
    }

private:
    int fd;
};

// The open root: its canonical path and a descriptor every walk starts from.
struct RootHandle {
    std::string path;
    Descriptor folder;
};

struct RootSlot {
    std::mutex mutex;
    std::string path;  // canonical
    std::shared_ptr<const RootHandle> handle;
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

// The phone path's elements below the root, aliases applied; false for a
// path that is not absolute or whose ".." climbs above "/".
bool elementsOf(const std::string& phonePath, std::string& normalised)
{
    if (!normalise(phonePath, normalised))
        return false;
    for (const Alias& alias : kAliases) {
        const std::string prefix = alias.phonePrefix;
        if (normalised == prefix || normalised.rfind(prefix + "/", 0) == 0) {
            normalised = alias.target + normalised.substr(prefix.size());
            break;
        }
    }
    return true;
}

void appendElements(const std::string& text, std::deque<std::string>& elements, bool atFront)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t next = text.find('/', at);
        if (next == std::string::npos)
            next = text.size();
        if (next > at)
            parts.push_back(text.substr(at, next - at));
        at = next + 1;
    }
    if (atFront)
        elements.insert(elements.begin(), parts.begin(), parts.end());
    else
        elements.insert(elements.end(), parts.begin(), parts.end());
}

std::string joined(const std::vector<std::string>& names, const std::deque<std::string>& rest = {})
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "/") + name;
    for (const std::string& name : rest) {
        if (name != ".")
            text += (text.empty() ? "" : "/") + name;
    }
    return text;
}

// How many links one walk follows before it calls the path a loop (the
// kernel's own limit).
constexpr int kMaxLinks = 40;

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

namespace {

// The canonical root of a folder made a phone root when missing or empty.
std::optional<fs::path> preparedRoot(const std::string& folder, std::string& error)
{
    std::error_code failure;
    if (folder.empty()) {
        error = "no phone root given";
        return std::nullopt;
    }
    const fs::path requested = fs::absolute(folder, failure);
    if (!fs::exists(requested, failure)) {
        fs::create_directories(requested, failure);
        if (failure) {
            error = "cannot create " + requested.string() + ": " + failure.message();
            return std::nullopt;
        }
    }
    if (!fs::is_directory(requested, failure)) {
        error = requested.string() + " is not a folder";
        return std::nullopt;
    }
    const fs::path root = fs::canonical(requested, failure);
    if (failure) {
        error = "cannot open " + requested.string() + ": " + failure.message();
        return std::nullopt;
    }
    if (!fs::exists(root / PhoneRoot::kMarkerFile, failure)) {
        if (!fs::is_empty(root, failure)) {
            error = root.string() + " is neither empty nor a phone root (no " + PhoneRoot::kMarkerFile + " file)";
            return std::nullopt;
        }
        if (!createLayout(root, error))
            return std::nullopt;
    }
    return root;
}

} // namespace

bool PhoneRoot::prepare(const std::string& folder, std::string& error)
{
    return preparedRoot(folder, error).has_value();
}

bool PhoneRoot::open(const std::string& folder, std::string& error)
{
    const std::optional<fs::path> prepared = preparedRoot(folder, error);
    if (!prepared)
        return false;
    const fs::path& root = *prepared;
    auto handle = std::make_shared<RootHandle>();
    handle->path = root.string();
    handle->folder = Descriptor(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (handle->folder.get() < 0) {
        error = "cannot open " + root.string() + ": " + std::strerror(errno);
        return false;
    }
    {
        RootSlot& current = slot();
        std::lock_guard lock(current.mutex);
        current.path = root.string();
        current.handle = std::move(handle);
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
        current.handle.reset();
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
    if (rootText.empty() || !elementsOf(phonePath, normalised))
        return false;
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

namespace {

std::shared_ptr<const int> holding(int fd)
{
    return std::shared_ptr<const int>(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
}

} // namespace

bool PhoneRoot::openFolderWithoutLinks(const std::string& phonePath, Location& folder)
{
    std::shared_ptr<const RootHandle> root;
    {
        RootSlot& current = slot();
        std::lock_guard lock(current.mutex);
        root = current.handle;
    }
    std::string normalised;
    if (!root || !elementsOf(phonePath, normalised))
        return false;
    std::deque<std::string> elements;
    appendElements(normalised, elements, false);
    std::string path;
    for (const std::string& element : elements) {
        if (element == "." || element == "..")
            return false;
        if (!path.empty())
            path += '/';
        path += element;
    }
    if (path.empty())
        return false;
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, root->folder.get(), path.c_str(), &how, sizeof how));
    if (fd < 0)
        return false;
    folder.holder = holding(fd);
    folder.leaf = ".";
    folder.canonicalPath = path;
    return true;
}

bool PhoneRoot::locateWithoutLinks(int rootFolder, const std::deque<std::string>& elements, bool followLast,
                                   Location& location)
{
    if (elements.empty())
        return false;
    std::string parent;
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        if (elements[i] == "." || elements[i] == "..")
            return false;
        if (!parent.empty())
            parent += '/';
        parent += elements[i];
    }
    const std::string& leaf = elements.back();
    if (leaf == "." || leaf == "..")
        return false;
    int folder;
    if (parent.empty()) {
        folder = ::fcntl(rootFolder, F_DUPFD_CLOEXEC, 0);
    } else {
        open_how how{};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        folder = int(::syscall(SYS_openat2, rootFolder, parent.c_str(), &how, sizeof how));
    }
    if (folder < 0)
        return false;
    Descriptor held(folder);
    if (followLast) {
        // A link as the last element leads on: the walk follows it. A
        // missing one is where a file can be made.
        struct stat info {};
        if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? S_ISLNK(info.st_mode) : errno != ENOENT)
            return false;
    }
    location.holder = holding(held.release());
    location.leaf = leaf;
    location.canonicalPath = parent.empty() ? leaf : parent + "/" + leaf;
    return true;
}

bool PhoneRoot::locate(const std::string& phonePath, bool followLast, Location& location)
{
    std::shared_ptr<const RootHandle> root;
    {
        RootSlot& current = slot();
        std::lock_guard lock(current.mutex);
        root = current.handle;
    }
    std::string normalised;
    if (!root || !elementsOf(phonePath, normalised)) {
        errno = EINVAL;
        return false;
    }
    std::deque<std::string> pending;
    appendElements(normalised, pending, false);
    if (locateWithoutLinks(root->folder.get(), pending, followLast, location))
        return true;

    // The folders walked so far, the root first, and their names. Only the
    // last two are held open (a walk costs a few descriptors however deep
    // it goes); one that ".." leads back to is opened anew from the root.
    std::vector<Descriptor> folders;
    std::vector<std::string> names;
    folders.emplace_back(::fcntl(root->folder.get(), F_DUPFD_CLOEXEC, 0));
    if (folders.back().get() < 0)
        return false;
    const auto reopenLast = [&]() {
        if (folders.back().get() >= 0)
            return true;
        Descriptor walk(::fcntl(root->folder.get(), F_DUPFD_CLOEXEC, 0));
        for (size_t level = 0; walk.get() >= 0 && level + 1 < folders.size(); ++level)
            walk = Descriptor(::openat(walk.get(), names[level].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (walk.get() < 0)
            return false;
        folders.back() = std::move(walk);
        return true;
    };
    int links = 0;
    bool lastWasLink = false;
    auto finish = [&](const std::string& leaf) {
        location.holder = holding(folders.back().release());
        location.leaf = leaf.empty() ? "." : leaf;
        location.canonicalPath = joined(names, leaf.empty() ? std::deque<std::string>{} : std::deque<std::string>{leaf});
        return true;
    };
    auto fail = [&](int error) {
        location.canonicalPath = joined(names, pending);
        errno = error;
        return false;
    };
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            // A link's ".." never climbs out: the walk keeps its own folders.
            if (names.empty())
                return fail(EXDEV);
            folders.pop_back();
            names.pop_back();
            if (!reopenLast())
                return fail(errno);
            continue;
        }
        const bool last = pending.empty();
        if (last && !followLast)
            return finish(name);
        Descriptor entry(::openat(folders.back().get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (entry.get() < 0) {
            const int error = errno;
            // A missing last element is where a file can be made, unless a
            // link led there: a dangling link makes nothing.
            if (last && error == ENOENT && !lastWasLink)
                return finish(name);
            pending.push_front(name);
            return fail(error);
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0)
            return fail(errno);
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks)
                return fail(ELOOP);
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(entry.get(), "", target, sizeof target - 1);
            if (length <= 0)
                return fail(length == 0 ? ENOENT : errno);
            std::string text(target, size_t(length));
            if (text[0] == '/') {
                // An absolute link counts only while it names a place in the root.
                if (text != root->path && text.rfind(root->path + "/", 0) != 0)
                    return fail(EXDEV);
                text.erase(0, root->path.size());
                folders.resize(1);
                names.clear();
                if (!reopenLast())
                    return fail(errno);
            }
            // Once the last element is a link, the rest of the way is its target.
            lastWasLink = lastWasLink || last;
            appendElements(text, pending, true);
            continue;
        }
        if (last)
            return finish(name);
        if (!S_ISDIR(info.st_mode)) {
            pending.push_front(name);
            return fail(ENOTDIR);
        }
        folders.push_back(std::move(entry));
        names.push_back(name);
        if (folders.size() > 2)
            folders[folders.size() - 3] = Descriptor();
    }
    // The path named the root itself, or a folder a link led to.
    if (names.empty())
        return finish(std::string());
    const std::string leaf = names.back();
    names.pop_back();
    folders.pop_back();
    if (!reopenLast())
        return fail(errno);
    return finish(leaf);
}

bool PhoneRoot::openFolder(const Location& location, Location& folder)
{
    const int fd = ::openat(location.folder(), location.name().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    folder.holder = holding(fd);
    folder.leaf = ".";
    folder.canonicalPath = location.canonical();
    return true;
}

PhoneRoot::Location PhoneRoot::child(const Location& folder, const std::string& name)
{
    Location location;
    location.holder = folder.holder;
    location.leaf = name;
    location.canonicalPath = folder.canonical().empty() ? name : folder.canonical() + "/" + name;
    return location;
}

} // namespace zuza::system
