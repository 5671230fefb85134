#include "PhoneFiles.h"

#include <dirent.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/openat2.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fakeadb {

namespace {

std::string unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            out += value[i] == 'n' ? '\n' : value[i];
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string escape(const std::string& value)
{
    std::string out;
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string aliased(const std::string& phonePath)
{
    const std::pair<const char*, const char*> aliases[] = {
        {"/sdcard", "/storage/emulated/0"},
        {"/mnt/sdcard2", "/storage/sdcard1"},
        {"/mnt/sdcard", "/storage/emulated/0"},
    };
    for (const auto& [alias, target] : aliases) {
        const std::string prefix = alias;
        if (phonePath == prefix || phonePath.rfind(prefix + "/", 0) == 0)
            return target + phonePath.substr(prefix.size());
    }
    return phonePath;
}

// Opens below the root as if the root were "/": ".." and links stop there.
int openBeneath(const std::string& phoneRoot, const std::string& path, int flags, mode_t mode = 0)
{
    const int root = ::open(phoneRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return -1;
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how));
    const int saved = errno;
    ::close(root);
    errno = saved;
    return fd;
}

} // namespace

std::optional<struct stat> statPhonePath(const std::string& phoneRoot, const std::string& phonePath)
{
    if (phonePath.empty() || phonePath[0] != '/')
        return std::nullopt;
    const int fd = openBeneath(phoneRoot, aliased(phonePath), O_PATH);
    if (fd < 0)
        return std::nullopt;
    struct stat status{};
    const bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    return known ? std::optional<struct stat>(status) : std::nullopt;
}

KeyValues readKeyValues(const std::string& path)
{
    return readExistingKeyValues(path).value_or(KeyValues());
}

std::optional<KeyValues> readExistingKeyValues(const std::string& path)
{
    KeyValues values;
    std::ifstream file(path);
    if (!file.is_open())
        return std::nullopt;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        values[line.substr(0, equals)] = unescape(line.substr(equals + 1));
    }
    return values;
}

bool writeKeyValues(const std::string& path, const KeyValues& values)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const auto& [key, value] : values)
            file << key << '=' << escape(value) << '\n';
        if (!file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

KeyValues phoneProperties(const std::string& phoneRoot)
{
    KeyValues values = readKeyValues(phoneRoot + "/system/build.prop");
    for (auto& [key, value] : readKeyValues(phoneRoot + "/data/property/persist.prop"))
        values[key] = value;
    return values;
}

std::optional<std::string> readPhoneFile(const std::string& phoneRoot, const std::string& phonePath)
{
    if (phonePath.empty() || phonePath[0] != '/') {
        errno = ENOENT;
        return std::nullopt;
    }
    const int fd = openBeneath(phoneRoot, aliased(phonePath), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, size_t(got));
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<std::string>> listPhoneFolder(const std::string& phoneRoot, const std::string& phonePath)
{
    if (phonePath.empty() || phonePath[0] != '/') {
        errno = ENOENT;
        return std::nullopt;
    }
    const int fd = openBeneath(phoneRoot, aliased(phonePath), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return std::nullopt;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

bool writePhoneFile(const std::string& phoneRoot, const std::string& phonePath, const std::string& bytes)
{
    if (phonePath.empty() || phonePath[0] != '/') {
        errno = ENOENT;
        return false;
    }
    const std::string path = aliased(phonePath);
    // Each folder on the way is made beneath the one before it.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        const auto parent = folder.rfind('/');
        const int holder = openBeneath(phoneRoot, parent == 0 ? "/" : folder.substr(0, parent), O_PATH | O_DIRECTORY);
        if (holder < 0)
            return false;
        const int made = ::mkdirat(holder, folder.substr(parent + 1).c_str(), 0755);
        const int saved = errno;
        ::close(holder);
        if (made != 0 && saved != EEXIST) {
            errno = saved;
            return false;
        }
    }
    const int fd = openBeneath(phoneRoot, path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    return written;
}

} // namespace fakeadb
