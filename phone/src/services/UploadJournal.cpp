#include "services/UploadJournal.h"

#include "RuvLog.h"
#include "RuvServiceBase.h"
#include "ServiceUtils.h"

#include <zuza/storage/File.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <memory>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com_pavex_ruv {

namespace {

constexpr size_t kTokenLength = 36;
constexpr const char* kSuffix = ".part";
// A temporary name keeps this much of the target's name, so that it stays
// within what a folder entry may hold.
constexpr size_t kKeptNameBytes = 128;
// A note holds one phone path.
constexpr size_t kMaxNoteBytes = 8192;

std::mutex liveMutex;
std::set<std::string>& liveNames()
{
    static std::set<std::string> names;
    return names;
}

// The lower-case 8-4-4-4-12 form of the service's identifiers.
bool isToken(std::string_view text)
{
    if (text.size() != kTokenLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The token of a temporary name, or "" when the name has another form.
std::string tokenOf(std::string_view name)
{
    const size_t suffix = std::char_traits<char>::length(kSuffix);
    if (name.size() < 1 + 1 + kTokenLength + suffix || name[0] != '.'
        || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return std::string();
    const size_t tokenAt = name.size() - suffix - kTokenLength;
    if (name[tokenAt - 1] != '.' || tokenAt - 2 > kKeptNameBytes)
        return std::string();
    const std::string_view token = name.substr(tokenAt, kTokenLength);
    return isToken(token) ? std::string(token) : std::string();
}

void forgetLive(const std::string& token)
{
    const std::lock_guard<std::mutex> lock(liveMutex);
    for (auto name = liveNames().begin(); name != liveNames().end(); ++name) {
        if (tokenOf(*name) == token) {
            liveNames().erase(name);
            break;
        }
    }
}

bool isLiveToken(const std::string& token)
{
    const std::lock_guard<std::mutex> lock(liveMutex);
    for (const std::string& name : liveNames()) {
        if (tokenOf(name) == token)
            return true;
    }
    return false;
}

bool writeWhole(int fd, const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const ssize_t written = ::write(fd, text.data() + at, text.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += size_t(written);
    }
    return true;
}

std::string readNote(const zuza::storage::File& note)
{
    const int fd = note.openDescriptor(O_RDONLY);
    if (fd < 0)
        return std::string();
    std::string text;
    char buffer[1024];
    ssize_t received;
    while (text.size() <= kMaxNoteBytes && ((received = ::read(fd, buffer, sizeof buffer)) > 0 || (received < 0 && errno == EINTR))) {
        if (received > 0)
            text.append(buffer, size_t(received));
    }
    ::close(fd);
    return text.size() > kMaxNoteBytes ? std::string() : text;
}

// Removes the temporary file a note names when it is what the note says:
// the name form with the note's token, a plain file of this user, held by
// no upload.
bool removeLeftover(const std::string& token, const std::string& path)
{
    const zuza::storage::File file{zuza::base::String(path)};
    if (tokenOf(toStdString(file.getName())) != token)
        return false;
    const int fd = file.openDescriptor(O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = zuza::storage::File(file).deleteFile();
    ::close(fd);
    return removed;
}

} // namespace

UploadJournal::UploadJournal(const std::string& packageName) : folder("/data/data/" + packageName + "/uploads") {}

std::string UploadJournal::temporaryNameFor(const std::string& name, std::string& token)
{
    token = ServiceUtils::generateUUID();
    std::string temporary(1, '.');
    temporary.append(name, 0, std::min(name.size(), kKeptNameBytes));
    temporary.push_back('.');
    temporary.append(token);
    temporary.append(kSuffix);
    return temporary;
}

bool UploadJournal::isTemporaryName(const std::string& name)
{
    return !tokenOf(name).empty();
}

bool UploadJournal::begin(const std::string& token, const std::string& temporaryPath)
{
    {
        const std::lock_guard<std::mutex> lock(liveMutex);
        liveNames().insert(toStdString(zuza::storage::File{zuza::base::String(temporaryPath)}.getName()));
    }
    zuza::storage::File notes = zuza::storage::File::platformFile(zuza::base::String(folder));
    if (!notes.exists())
        notes.mkdirs();
    const zuza::storage::File note = zuza::storage::File::platformFile(zuza::base::String(folder + "/" + token));
    const int fd = note.openDescriptor(O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    const bool written = writeWhole(fd, temporaryPath);
    return ::close(fd) == 0 && written;
}

void UploadJournal::end(const std::string& token)
{
    zuza::storage::File::platformFile(zuza::base::String(folder + "/" + token)).deleteFile();
    forgetLive(token);
}

bool UploadJournal::hold(int fd)
{
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool UploadJournal::isLive(const std::string& name)
{
    if (tokenOf(name).empty())
        return false;
    const std::lock_guard<std::mutex> lock(liveMutex);
    return liveNames().count(name) > 0;
}

void UploadJournal::abandon(const std::string& token)
{
    forgetLive(token);
}

bool UploadJournal::isPending(std::string_view name) const
{
    const std::string token = tokenOf(name);
    if (token.empty())
        return false;
    return isLive(std::string(name)) || zuza::storage::File::platformFile(zuza::base::String(folder + "/" + token)).exists();
}

size_t UploadJournal::removeLeftovers()
{
    return sweep(folder, [](const std::string&) { return true; });
}

size_t UploadJournal::removeLeftoversOf(const std::string& folderPath, const std::string& name)
{
    // Temporary names keep the front of the target's name.
    const std::string prefix = "." + name.substr(0, std::min(name.size(), kKeptNameBytes)) + ".";
    return sweep(folder, [&](const std::string& path) {
        const zuza::storage::File file{zuza::base::String(path)};
        return toStdString(file.getParent()) == folderPath
               && toStdString(file.getName()).size() == prefix.size() + kTokenLength + std::strlen(kSuffix)
               && toStdString(file.getName()).compare(0, prefix.size(), prefix) == 0;
    });
}

size_t UploadJournal::sweep(const std::string& notesFolder, const std::function<bool(const std::string&)>& wanted)
{
    const zuza::storage::File notes = zuza::storage::File::platformFile(zuza::base::String(notesFolder));
    const std::unique_ptr<zuza::base::Array<std::unique_ptr<zuza::storage::File>>> listed(notes.listFilesN());
    if (!listed)
        return 0;
    size_t removed = 0;
    for (const auto& note : *listed) {
        if (!note)
            continue;
        const std::string token = toStdString(note->getName());
        // A note of an upload in progress here is no leftover.
        if (!isToken(token) || isLiveToken(token))
            continue;
        const std::string path = readNote(*note);
        if (!path.empty() && !wanted(path))
            continue;
        if (!path.empty() && removeLeftover(token, path)) {
            ++removed;
            RUV_LOG(4, "removed %s, left by an upload that was cut off", path.c_str());
        }
        // A note whose file is gone, or is no longer the upload's, has
        // nothing left to remove.
        const zuza::storage::File file{zuza::base::String(path)};
        if (path.empty() || !file.exists() || tokenOf(toStdString(file.getName())) != token)
            zuza::storage::File(*note).deleteFile();
    }
    return removed;
}

UploadJournal::Overwrite::Overwrite(UploadJournal& journal, const zuza::storage::File& target)
    : journal(journal), folderPath(toStdString(target.getParent())), targetName(toStdString(target.getName()))
{
    folder = zuza::storage::File{zuza::base::String(folderPath)}.openDescriptor(O_PATH | O_DIRECTORY);
    if (folder < 0) {
        openError = errno;
        return;
    }
    journal.removeLeftoversOf(folderPath, targetName);
    temporaryName = temporaryNameFor(targetName, token);
    const std::string temporaryPath = folderPath + (folderPath == "/" ? "" : "/") + temporaryName;
    // Noted before it exists, so that a crash at any point leaves nothing a
    // later start does not find.
    noted = journal.begin(token, temporaryPath);
    if (!noted)
        RUV_LOG(4, "cannot note the temporary file %s: a crash now would leave it behind", temporaryPath.c_str());
    descriptor = ::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        openError = errno;
        journal.end(token);
        token.clear();
        return;
    }
    // Held while the file is written: a service starting meanwhile (on the
    // same phone) leaves it alone.
    hold(descriptor);
}

UploadJournal::Overwrite::~Overwrite()
{
    if (descriptor >= 0)
        ::close(descriptor);
    if (!token.empty()) {
        if (replaced || ::unlinkat(folder, temporaryName.c_str(), 0) == 0 || errno == ENOENT) {
            journal.end(token);
        } else {
            RUV_LOG(5, "cannot remove the temporary file %s of %s/%s (%s) => its note stays for the next start",
                    temporaryName.c_str(), folderPath.c_str(), targetName.c_str(), std::strerror(errno));
            journal.abandon(token);
        }
    }
    if (folder >= 0)
        ::close(folder);
}

int UploadJournal::Overwrite::takeDescriptor()
{
    const int taken = descriptor;
    descriptor = -1;
    if (taken < 0)
        errno = openError;
    return taken;
}

bool UploadJournal::Overwrite::replaceTarget()
{
    if (folder < 0 || token.empty())
        return false;
    // The target's path must still lead to the folder the file was written
    // in; else the upload lands nowhere the client asked for.
    const int now = zuza::storage::File{zuza::base::String(folderPath)}.openDescriptor(O_PATH | O_DIRECTORY);
    struct stat held {};
    struct stat found {};
    const bool same = now >= 0 && ::fstat(folder, &held) == 0 && ::fstat(now, &found) == 0
                      && held.st_dev == found.st_dev && held.st_ino == found.st_ino;
    if (now >= 0)
        ::close(now);
    if (!same) {
        RUV_LOG(5, "the folder %s was moved while %s was written into it", folderPath.c_str(), targetName.c_str());
        return false;
    }
    // By path, so that the target is judged as every change is (a link that
    // leads nowhere or out of reach is not written over); a folder swapped
    // in just now makes the rename fail, and the file is then removed from
    // the folder held open.
    const std::string slash = folderPath == "/" ? "" : "/";
    zuza::storage::File temporary{zuza::base::String(folderPath + slash + temporaryName)};
    replaced = temporary.renameTo(zuza::storage::File{zuza::base::String(folderPath + slash + targetName)});
    return replaced;
}

} // namespace com_pavex_ruv
