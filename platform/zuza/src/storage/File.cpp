#include "zuza/storage/File.h"

#include "zuza/storage/FileDirectory.h"
#include "zuza/storage/StorageManager.h"
#include "zuza/storage/StorageVolume.h"
#include "zuza/system/PhoneRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace zuza::storage {

using system::PhoneRoot;

namespace {

// "/a//b/./c/" -> "/a/b/c"; ".." is kept for PhoneRoot to judge.
std::string tidy(const std::string& path)
{
    // A relative path maps nowhere; it stays as given.
    if (path.empty() || path[0] != '/')
        return path;
    std::string out;
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(at, next - at);
        if (!part.empty() && part != ".")
            out += "/" + part;
        at = next + 1;
    }
    return out.empty() ? "/" : out;
}

std::string joinPath(const std::string& parent, const std::string& name)
{
    if (parent.empty())
        return name;
    return parent.back() == '/' ? parent + name : parent + "/" + name;
}

bool isWithin(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
                              && path[folder.size()] == '/');
}

// The phone's own state, which no volume may make reachable.
bool isPhoneState(const std::string& canonical)
{
    return canonical.empty() || isWithin(canonical, "data") || isWithin(canonical, "system")
           || canonical == PhoneRoot::kMarkerFile;
}

// The folders below the root that every phone reaches files in, whatever
// its volumes file lists: the storage folder and the download cache.
const std::vector<std::string>& fixedReach()
{
    static const std::vector<std::string> folders = {"storage",
                                                     std::string(FileDirectory::CACHE_DIRECTORY).substr(1)};
    return folders;
}

// The folders below the root that files are reached in: the fixed ones and
// every volume of the volumes file (where its path leads). Found again when
// the root or the volumes file changes.
class Reach {
public:
    std::vector<std::string> folders()
    {
        const std::string root = PhoneRoot::getPath();
        struct stat info {};
        const bool listed = !root.empty() && ::stat((root + "/" + StorageManager::VOLUMES_FILE).c_str(), &info) == 0;
        const Key key{root, listed, listed ? info.st_ino : 0, listed ? info.st_size : 0,
                      listed ? info.st_mtim.tv_sec : 0, listed ? info.st_mtim.tv_nsec : 0};
        std::lock_guard lock(mutex);
        if (!(key == current)) {
            current = key;
            cached = find();
        }
        return cached;
    }

private:
    struct Key {
        std::string root;
        bool listed = false;
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Key& other) const
        {
            return root == other.root && listed == other.listed && inode == other.inode && size == other.size
                   && seconds == other.seconds && nanoseconds == other.nanoseconds;
        }
    };

    static std::vector<std::string> find()
    {
        std::vector<std::string> found = fixedReach();
        const StorageManager manager(static_cast<core::Context*>(nullptr));
        base::Array<StorageVolume*>* volumes = manager.getVolumeList();
        for (const StorageVolume* volume : *volumes) {
            PhoneRoot::Location location;
            PhoneRoot::locate(volume->getPath().string(), true, location);
            const std::string& canonical = location.canonical();
            if (!isPhoneState(canonical) && std::find(found.begin(), found.end(), canonical) == found.end())
                found.push_back(canonical);
        }
        manager.cleanVolumeList(volumes);
        return found;
    }

    std::mutex mutex;
    Key current{"-", false};
    std::vector<std::string> cached;
};

Reach& reach()
{
    static Reach instance;
    return instance;
}

// One element: no separator, not "." or "..".
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// What getdents64 fills a block with, one record after another.
struct linux_dirent64_record {
    uint64_t inode;
    int64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool statOf(const PhoneRoot::Location& location, struct stat& info)
{
    return ::fstatat(location.folder(), location.name().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

File::File(const base::String& path) : phonePath(path.string().empty() ? std::string() : tidy(path.string())) {}

File::File(const base::String& parent, const base::String& name)
    : phonePath(tidy(joinPath(parent.string(), name.string())))
{
}

File::File(const File& parent, const base::String& name)
    : phonePath(tidy(joinPath(parent.phonePath, name.string()))), wholeRoot(parent.wholeRoot)
{
    if (parent.heldFolder && isPlainName(name.string()))
        listedIn = parent.heldFolder;
}

File File::platformFile(const base::String& path)
{
    File file(path);
    file.wholeRoot = true;
    return file;
}

bool File::locate(bool followLast, bool change, PhoneRoot::Location& location) const
{
    // A folder held open was found and judged when it was opened: looking
    // at it needs no walk (a change still walks, as it must be judged now).
    if (heldFolder && !change) {
        location = *heldFolder;
        return true;
    }
    if (listedIn) {
        // The listed folder was found and judged when it was listed; only a
        // link among its entries needs the whole way again.
        location = PhoneRoot::child(*listedIn, getName().string());
        struct stat info {};
        if (!statOf(location, info))
            return errno == ENOENT;
        if (!S_ISLNK(info.st_mode))
            return true;
    }
    if (phonePath.empty() || !PhoneRoot::locate(phonePath, followLast, location))
        return false;
    // A link acted on itself must still lead somewhere in the root: a
    // dangling one, or one that leads out, is nothing to change.
    struct stat info {};
    if (!followLast && statOf(location, info) && S_ISLNK(info.st_mode)) {
        PhoneRoot::Location target;
        if (!PhoneRoot::locate(phonePath, true, target) || !statOf(target, info)) {
            errno = ENOENT;
            return false;
        }
    }
    return inReach(location.canonical(), change);
}

bool File::inReach(const std::string& canonical, bool change) const
{
    if (wholeRoot)
        return !change || !canonical.empty();
    const auto reaches = [&canonical, change](const std::string& folder) {
        return change ? canonical.size() > folder.size() && isWithin(canonical, folder) : isWithin(canonical, folder);
    };
    // Most paths lie in a fixed folder: only the others cost a look at the
    // volumes file (a path walk from the file system's root every time).
    const std::vector<std::string>& fixed = fixedReach();
    if (std::any_of(fixed.begin(), fixed.end(), reaches))
        return true;
    const std::vector<std::string> listed = reach().folders();
    if (std::any_of(listed.begin(), listed.end(), reaches))
        return true;
    errno = EACCES;
    return false;
}

bool File::getHostPath(std::string& path) const
{
    PhoneRoot::Location location;
    if (!locate(true, false, location))
        return false;
    path = PhoneRoot::getPath() + (location.canonical().empty() ? "" : "/" + location.canonical());
    return true;
}

int File::openDescriptor(int flags) const
{
    const bool change = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
    // An entry of a held or listed folder opened for a change: the open
    // itself refuses a link as the last element (O_NOFOLLOW), which is all
    // that a look at the entry first would find out. Writers of many files
    // in one folder save a look-up per file.
    if (change && listedIn)
        return ::openat(listedIn->folder(), getName().string().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    PhoneRoot::Location location;
    if (!locate(!change, change, location))
        return -1;
    return ::openat(location.folder(), location.name().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool File::exists() const
{
    PhoneRoot::Location location;
    struct stat info {};
    return locate(true, false, location) && statOf(location, info);
}

bool File::isFile() const
{
    PhoneRoot::Location location;
    struct stat info {};
    return locate(true, false, location) && statOf(location, info) && S_ISREG(info.st_mode);
}

bool File::isDirectory() const
{
    PhoneRoot::Location location;
    struct stat info {};
    return locate(true, false, location) && statOf(location, info) && S_ISDIR(info.st_mode);
}

bool File::isHidden() const
{
    const std::string name = getName().string();
    return !name.empty() && name[0] == '.';
}

bool File::canRead() const
{
    PhoneRoot::Location location;
    return locate(true, false, location)
           && ::faccessat(location.folder(), location.name().c_str(), R_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

bool File::canWrite() const
{
    PhoneRoot::Location location;
    return locate(true, false, location)
           && ::faccessat(location.folder(), location.name().c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t File::length() const
{
    PhoneRoot::Location location;
    struct stat info {};
    if (!locate(true, false, location) || !statOf(location, info))
        return 0;
    return static_cast<int64_t>(info.st_size);
}

int64_t File::lastModified() const
{
    PhoneRoot::Location location;
    struct stat info {};
    if (!locate(true, false, location) || !statOf(location, info))
        return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool File::setLastModified(int64_t millis)
{
    PhoneRoot::Location location;
    if (millis < 0 || !locate(true, false, location))
        return false;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(millis / 1000);
    times[1].tv_nsec = static_cast<long>(millis % 1000) * 1000000;
    return ::utimensat(location.folder(), location.name().c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

base::String File::getName() const
{
    const size_t slash = phonePath.rfind('/');
    return base::String(slash == std::string::npos ? phonePath : phonePath.substr(slash + 1));
}

base::String File::getPath() const
{
    return base::String(phonePath);
}

base::String File::getAbsolutePath() const
{
    return base::String(phonePath);
}

base::String File::getCanonicalPath() const
{
    // Only a name: where the path leads, even through folders not made yet.
    PhoneRoot::Location location;
    if (phonePath.empty()
        || (!PhoneRoot::locate(phonePath, true, location) && errno != ENOENT && errno != ENOTDIR))
        return base::String(phonePath);
    return base::String("/" + location.canonical());
}

base::String File::getParent() const
{
    if (phonePath.empty() || phonePath == "/")
        return base::String();
    const size_t slash = phonePath.rfind('/');
    if (slash == std::string::npos)
        return base::String();
    return base::String(slash == 0 ? std::string("/") : phonePath.substr(0, slash));
}

bool File::createNewFile()
{
    const int descriptor = openDescriptor(O_WRONLY | O_CREAT | O_EXCL);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool File::deleteFile()
{
    PhoneRoot::Location location;
    struct stat info {};
    if (!locate(false, true, location) || !statOf(location, info))
        return false;
    // Removing a folder needs it empty: no recursive delete.
    return ::unlinkat(location.folder(), location.name().c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

bool File::mkdir()
{
    PhoneRoot::Location location;
    return locate(false, true, location) && ::mkdirat(location.folder(), location.name().c_str(), 0755) == 0;
}

bool File::mkdirs()
{
    if (phonePath.empty() || phonePath[0] != '/' || isDirectory())
        return false;
    // One folder at a time, each found anew: a link planted meanwhile is
    // judged like any other. Folders that exist are walked through (the
    // storage folder's own parent is out of reach, yet on the way); the
    // missing ones are made where a change may be made.
    for (size_t at = phonePath.find('/', 1); ; at = phonePath.find('/', at + 1)) {
        File folder{base::String(phonePath.substr(0, at))};
        folder.wholeRoot = wholeRoot;
        PhoneRoot::Location location;
        struct stat info {};
        const bool present = PhoneRoot::locate(folder.phonePath, true, location) && statOf(location, info);
        if (present && !S_ISDIR(info.st_mode))
            return false;
        if (!present && !folder.mkdir() && !folder.isDirectory())
            return false;
        if (at == std::string::npos)
            break;
    }
    return isDirectory();
}

bool File::renameTo(const File& destination)
{
    PhoneRoot::Location from;
    if (!locate(false, true, from))
        return false;
    // Into a held or listed folder, under a name not taken yet: a rename that
    // refuses to replace anything tells that no link is there, which is all
    // that a look at the name first would find out. Otherwise (the name is
    // taken, or the file system cannot tell) the look decides, as for any
    // destination.
    if (destination.listedIn
        && ::renameat2(from.folder(), from.name().c_str(), destination.listedIn->folder(),
                       destination.getName().string().c_str(), RENAME_NOREPLACE) == 0)
        return true;
    PhoneRoot::Location to;
    return destination.locate(false, true, to)
           && ::renameat(from.folder(), from.name().c_str(), to.folder(), to.name().c_str()) == 0;
}

File File::heldOpen() const
{
    File held(*this);
    auto folder = std::make_shared<PhoneRoot::Location>();
    if (PhoneRoot::openFolderWithoutLinks(phonePath, *folder) && inReach(folder->canonical(), false)) {
        held.heldFolder = std::move(folder);
        return held;
    }
    PhoneRoot::Location location;
    folder = std::make_shared<PhoneRoot::Location>();
    if (locate(true, false, location) && PhoneRoot::openFolder(location, *folder))
        held.heldFolder = std::move(folder);
    return held;
}

File File::sibling(const base::String& name) const
{
    File other(base::String(getParent()), name);
    other.wholeRoot = wholeRoot;
    if (listedIn && isPlainName(name.string()))
        other.listedIn = listedIn;
    return other;
}

template <typename T>
T* File::LargeBlockAllocator<T>::allocate(size_t count)
{
    const size_t bytes = count * sizeof(T);
    void* block = bytes < kLargeBytes ? std::malloc(bytes)
                                      : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (!block || block == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}

template <typename T>
void File::LargeBlockAllocator<T>::deallocate(T* block, size_t count) noexcept
{
    const size_t bytes = count * sizeof(T);
    if (bytes < kLargeBytes)
        std::free(block);
    else
        ::munmap(block, bytes);
}

template struct File::LargeBlockAllocator<char>;
template struct File::LargeBlockAllocator<uint32_t>;

bool File::listNames(NameList& names) const
{
    names.bytes.clear();
    names.starts.clear();
    PhoneRoot::Location location;
    PhoneRoot::Location opened;
    const PhoneRoot::Location* listed = heldFolder.get();
    if (!listed) {
        if (!locate(true, false, location) || !PhoneRoot::openFolder(location, opened))
            return false;
        listed = &opened;
    }
    const int descriptor = ::openat(listed->folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The entries straight from the kernel, a block at a time: a small
    // folder costs the calls a plain listing makes, and no more.
    alignas(8) char block[32 * 1024];
    for (;;) {
        const long filled = ::syscall(SYS_getdents64, descriptor, block, sizeof block);
        if (filled < 0) {
            const int error = errno;
            ::close(descriptor);
            errno = error;
            return false;
        }
        if (filled == 0)
            break;
        for (long at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const struct linux_dirent64_record*>(block + at);
            at += entry->length;
            const std::string_view name = entry->name;
            if (name == "." || name == "..")
                continue;
            names.starts.push_back(uint32_t(names.bytes.size()));
            names.bytes.insert(names.bytes.end(), name.begin(), name.end());
            names.bytes.push_back('\0');
        }
    }
    ::close(descriptor);
    // The names are stored with their ends, no lengths: strcmp orders them
    // as their bytes do, without measuring both names of every comparison.
    const char* packed = names.bytes.data();
    std::sort(names.starts.begin(), names.starts.end(), [packed](uint32_t left, uint32_t right) {
        return std::strcmp(packed + left, packed + right) < 0;
    });
    return true;
}

base::Array<std::unique_ptr<File>>* File::listFilesN() const
{
    PhoneRoot::Location location;
    auto listed = std::make_shared<PhoneRoot::Location>();
    if (!locate(true, false, location) || !PhoneRoot::openFolder(location, *listed))
        return nullptr;
    const int descriptor = ::openat(listed->folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        return nullptr;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    std::vector<std::unique_ptr<File>> files;
    files.reserve(names.size());
    for (const std::string& name : names) {
        files.push_back(std::make_unique<File>(*this, base::String(name)));
        files.back()->listedIn = listed;
    }
    return new base::Array<std::unique_ptr<File>>(std::move(files));
}

} // namespace zuza::storage
