#include "zuza/storage/File.h"

#include "zuza/system/PhoneRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace zuza::storage {

namespace fs = std::filesystem;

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

bool statOf(const std::string& hostPath, struct stat& info)
{
    return ::stat(hostPath.c_str(), &info) == 0;
}

// A symbolic link at the deepest existing part of the path would take a
// later create (open, mkdir) wherever it points; PhoneRoot only vouches for
// links that resolve, so a dangling one maps nowhere.
bool endsInDanglingLink(const std::string& hostPath, const std::string& root)
{
    fs::path existing(hostPath);
    std::error_code error;
    while (existing.string().size() > root.size()) {
        const fs::file_status link = fs::symlink_status(existing, error);
        if (fs::exists(link)) {
            return fs::is_symlink(link) && !fs::exists(fs::status(existing, error));
        }
        existing = existing.parent_path();
    }
    return false;
}

} // namespace

File::File(const base::String& path) : phonePath(path.string().empty() ? std::string() : tidy(path.string()))
{
    map();
}

File::File(const base::String& parent, const base::String& name)
    : phonePath(tidy(joinPath(parent.string(), name.string())))
{
    map();
}

File::File(const File& parent, const base::String& name) : phonePath(tidy(joinPath(parent.phonePath, name.string())))
{
    map();
}

File::File(std::string phonePath, std::string hostPath, bool mapped)
    : phonePath(std::move(phonePath)), hostPath(std::move(hostPath)), mapped(mapped)
{
}

void File::map()
{
    mapped = false;
    hostPath.clear();
    std::string host;
    if (phonePath.empty() || !system::PhoneRoot::resolve(phonePath, host))
        return;
    if (endsInDanglingLink(host, system::PhoneRoot::getPath()))
        return;
    hostPath = host;
    mapped = true;
}

bool File::getHostPath(std::string& path) const
{
    if (!mapped)
        return false;
    path = hostPath;
    return true;
}

bool File::exists() const
{
    struct stat info {};
    return mapped && statOf(hostPath, info);
}

bool File::isFile() const
{
    struct stat info {};
    return mapped && statOf(hostPath, info) && S_ISREG(info.st_mode);
}

bool File::isDirectory() const
{
    struct stat info {};
    return mapped && statOf(hostPath, info) && S_ISDIR(info.st_mode);
}

bool File::isHidden() const
{
    const std::string name = getName().string();
    return !name.empty() && name[0] == '.';
}

bool File::canRead() const
{
    return mapped && ::access(hostPath.c_str(), R_OK) == 0;
}

bool File::canWrite() const
{
    return mapped && ::access(hostPath.c_str(), W_OK) == 0;
}

int64_t File::length() const
{
    struct stat info {};
    if (!mapped || !statOf(hostPath, info))
        return 0;
    return static_cast<int64_t>(info.st_size);
}

int64_t File::lastModified() const
{
    struct stat info {};
    if (!mapped || !statOf(hostPath, info))
        return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool File::setLastModified(int64_t millis)
{
    if (!mapped || millis < 0)
        return false;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(millis / 1000);
    times[1].tv_nsec = static_cast<long>(millis % 1000) * 1000000;
    return ::utimensat(AT_FDCWD, hostPath.c_str(), times, 0) == 0;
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
    if (!mapped)
        return base::String(phonePath);
    std::error_code error;
    const std::string root = fs::weakly_canonical(system::PhoneRoot::getPath(), error).string();
    const std::string host = error ? std::string() : fs::weakly_canonical(hostPath, error).string();
    if (error || host.compare(0, root.size(), root) != 0 || (host.size() > root.size() && host[root.size()] != '/'))
        return base::String(phonePath);
    return base::String(host.size() == root.size() ? std::string("/") : host.substr(root.size()));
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
    if (!mapped)
        return false;
    const int descriptor = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool File::deleteFile()
{
    if (!mapped || phonePath == "/")
        return false;
    struct stat info {};
    if (::lstat(hostPath.c_str(), &info) != 0)
        return false;
    // rmdir refuses a folder that is not empty: no recursive delete.
    return S_ISDIR(info.st_mode) ? ::rmdir(hostPath.c_str()) == 0 : ::unlink(hostPath.c_str()) == 0;
}

bool File::mkdir()
{
    return mapped && ::mkdir(hostPath.c_str(), 0755) == 0;
}

bool File::mkdirs()
{
    if (!mapped)
        return false;
    if (isDirectory())
        return false;
    std::error_code error;
    fs::create_directories(hostPath, error);
    // A link planted meanwhile could have led the creation elsewhere; only a
    // folder that still maps below the root counts.
    const File check{base::String(phonePath)};
    return !error && check.isDirectory();
}

bool File::renameTo(const File& destination)
{
    if (!mapped || !destination.mapped || phonePath == "/")
        return false;
    return ::rename(hostPath.c_str(), destination.hostPath.c_str()) == 0;
}

base::Array<std::unique_ptr<File>>* File::listFilesN() const
{
    if (!mapped)
        return nullptr;
    DIR* folder = ::opendir(hostPath.c_str());
    if (!folder)
        return nullptr;
    std::vector<std::pair<std::string, bool>> names;  // name, is a symbolic link
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name, entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    std::vector<std::unique_ptr<File>> files;
    files.reserve(names.size());
    for (const auto& [name, maybeLink] : names) {
        // An entry of a folder below the root is below the root too, unless
        // it is a link: only those are mapped again.
        if (maybeLink)
            files.push_back(std::make_unique<File>(*this, base::String(name)));
        else
            files.push_back(std::unique_ptr<File>(
                new File(joinPath(phonePath, name), joinPath(hostPath, name), true)));
    }
    return new base::Array<std::unique_ptr<File>>(std::move(files));
}

} // namespace zuza::storage
