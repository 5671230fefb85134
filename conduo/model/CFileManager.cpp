#include "CFileManager.h"

#include "DCError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace fs = std::filesystem;

const QString CFileManager::errorDomain = QStringLiteral("NSCocoaErrorDomain");
const QString CFileManager::filePathKey = QStringLiteral("NSFilePath");
const QString CFileManager::fileSizeKey = QStringLiteral("NSFileSize");
const QString CFileManager::fileModificationDateKey = QStringLiteral("NSFileModificationDate");
const QString CFileManager::fileTypeKey = QStringLiteral("NSFileType");
const QString CFileManager::filePosixPermissionsKey = QStringLiteral("NSFilePosixPermissions");
const QString CFileManager::fileTypeRegular = QStringLiteral("NSFileTypeRegular");
const QString CFileManager::fileTypeDirectory = QStringLiteral("NSFileTypeDirectory");
const QString CFileManager::fileTypeSymbolicLink = QStringLiteral("NSFileTypeSymbolicLink");
const QString CFileManager::fileTypeUnknown = QStringLiteral("NSFileTypeUnknown");
const QString CFileManager::fileSystemSizeKey = QStringLiteral("NSFileSystemSize");
const QString CFileManager::fileSystemFreeSizeKey = QStringLiteral("NSFileSystemFreeSize");
const QString CFileManager::fileSystemNodesKey = QStringLiteral("NSFileSystemNodes");
const QString CFileManager::fileSystemFreeNodesKey = QStringLiteral("NSFileSystemFreeNodes");

namespace {

struct ErrnoCodes
{
    int errnoValue;
    int readCode;
    int writeCode;
};
// The platform's file error codes: 4 no such file, 255 locking, 256/512
// other read/write failure, 257/513 no permission, 258/514 invalid name,
// 260 no such file when reading, 263 too large, 640 out of space,
// 642 read-only volume.
constexpr ErrnoCodes errnoCodes[] = {
    {EPERM, 257, 513}, {ENOENT, 260, 4}, {EDEADLK, 255, 255}, {EINVAL, 258, 514},
    {EFBIG, 263, 263}, {ENOSPC, 640, 640}, {EROFS, 642, 642},
};

fs::path pathOf(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

bool fail(OBLError* error, const QString& path, int errnoValue, bool isRead)
{
    setError(error, CFileManager::fileError(path, errnoValue, isRead));
    return false;
}

// A name beside the target that no one else uses.
QString temporaryPathBeside(const QString& target)
{
    static std::atomic<quint64> counter{0};
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".%1.cfm-%2-%3")
                                   .arg(info.fileName(), QString::number(getpid()), QString::number(++counter)));
}

void applyAttributes(const QString& path, const QVariantMap& attributes)
{
    const QByteArray name = QFile::encodeName(path);
    if (attributes.contains(CFileManager::filePosixPermissionsKey))
        ::chmod(name.constData(), mode_t(attributes.value(CFileManager::filePosixPermissionsKey).toInt()));
    const QDateTime date = attributes.value(CFileManager::fileModificationDateKey).toDateTime();
    if (date.isValid()) {
        const qint64 ms = date.toMSecsSinceEpoch();
        timeval times[2] = {{time_t(ms / 1000), suseconds_t(ms % 1000 * 1000)},
                            {time_t(ms / 1000), suseconds_t(ms % 1000 * 1000)}};
        ::utimes(name.constData(), times);
    }
}

} // namespace

bool CFileManager::fileExistsAtPath(const QString& path) const
{
    return fileExistsAtPath(path, nullptr);
}

bool CFileManager::fileExistsAtPath(const QString& path, bool* isDirectory) const
{
    struct stat status{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(status.st_mode);
    return true;
}

std::optional<QVariantMap> CFileManager::attributesOfFileSystemForPath(const QString& path, OBLError* error) const
{
    clearError(error);
    struct statvfs status{};
    if (::statvfs(QFile::encodeName(path).constData(), &status) != 0) {
        fail(error, path, errno, true);
        return std::nullopt;
    }
    return QVariantMap{
        {fileSystemSizeKey, qulonglong(status.f_blocks) * status.f_frsize},
        {fileSystemFreeSizeKey, qulonglong(status.f_bavail) * status.f_frsize},
        {fileSystemNodesKey, qulonglong(status.f_files)},
        {fileSystemFreeNodesKey, qulonglong(status.f_ffree)},
    };
}

std::optional<QVariantMap> CFileManager::attributesOfItemAtPath(const QString& path, OBLError* error) const
{
    clearError(error);
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        fail(error, path, errno, true);
        return std::nullopt;
    }
    return attributesOfStatus(status);
}

QVariantMap CFileManager::attributesOfStatus(const struct stat& status)
{
    QString type = fileTypeUnknown;
    if (S_ISREG(status.st_mode))
        type = fileTypeRegular;
    else if (S_ISDIR(status.st_mode))
        type = fileTypeDirectory;
    else if (S_ISLNK(status.st_mode))
        type = fileTypeSymbolicLink;
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QVariantMap{
        {fileSizeKey, qulonglong(status.st_size)},
        {fileModificationDateKey, QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())},
        {fileTypeKey, type},
        {filePosixPermissionsKey, int(status.st_mode & 07777)},
    };
}

bool CFileManager::createDirectoryAtPath(const QString& path, bool withIntermediateDirectories,
                                         const QVariantMap& attributes, OBLError* error) const
{
    clearError(error);
    std::error_code failure;
    if (withIntermediateDirectories) {
        fs::create_directories(pathOf(path), failure);
        // An existing folder is no failure; an existing file is.
        if (!failure && !fs::is_directory(pathOf(path)))
            failure = std::make_error_code(std::errc::file_exists);
    } else {
        fs::create_directory(pathOf(path), failure);
        if (!failure && !fs::is_directory(pathOf(path)))
            failure = std::make_error_code(std::errc::file_exists);
    }
    if (failure)
        return fail(error, path, failure.value(), false);
    applyAttributes(path, attributes);
    return true;
}

bool CFileManager::createFileAtPath(const QString& path, const QByteArray& contents, const QVariantMap& attributes) const
{
    const QString temporary = temporaryPathBeside(path);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    applyAttributes(path, attributes);
    return true;
}

bool CFileManager::removeItemAtPath(const QString& path, OBLError* error) const
{
    clearError(error);
    std::error_code failure;
    const fs::path target = pathOf(path);
    if (!fs::exists(fs::symlink_status(target, failure)))
        return fail(error, path, failure ? failure.value() : ENOENT, false);
    fs::remove_all(target, failure);
    if (failure)
        return fail(error, path, failure.value(), false);
    return true;
}

std::optional<QStringList> CFileManager::subpathsOfDirectoryAtPath(const QString& path, OBLError* error) const
{
    clearError(error);
    std::error_code failure;
    const fs::path root = pathOf(path);
    fs::recursive_directory_iterator entries(root, failure);
    if (failure) {
        fail(error, path, failure.value(), true);
        return std::nullopt;
    }
    QStringList paths;
    for (const fs::recursive_directory_iterator end; entries != end; entries.increment(failure)) {
        if (failure)
            break;
        paths.append(qtPath(entries->path().lexically_relative(root)));
    }
    if (failure) {
        fail(error, path, failure.value(), true);
        return std::nullopt;
    }
    return paths;
}

std::optional<QStringList> CFileManager::contentsOfDirectoryAtPath(const QString& path, OBLError* error) const
{
    clearError(error);
    std::error_code failure;
    fs::directory_iterator entries(pathOf(path), failure);
    if (failure) {
        fail(error, path, failure.value(), true);
        return std::nullopt;
    }
    QStringList names;
    for (const fs::directory_iterator end; entries != end; entries.increment(failure)) {
        if (failure)
            break;
        names.append(qtPath(entries->path().filename()));
    }
    if (failure) {
        fail(error, path, failure.value(), true);
        return std::nullopt;
    }
    return names;
}

bool CFileManager::copyItemAtPath(const QString& srcPath, const QString& dstPath, OBLError* error) const
{
    clearError(error);
    std::error_code failure;
    const fs::path source = pathOf(srcPath);
    const fs::file_status sourceStatus = fs::symlink_status(source, failure);
    if (failure || !fs::exists(sourceStatus))
        return fail(error, srcPath, failure ? failure.value() : ENOENT, true);

    // The copy is made complete under a temporary name first: the item it
    // replaces stays whole until the copy can take its place.
    const QString temporary = temporaryPathBeside(dstPath);
    const fs::path staged = pathOf(temporary);
    fs::copy(source, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure) {
        std::error_code ignored;
        fs::remove_all(staged, ignored);
        return fail(error, dstPath, failure.value(), false);
    }
    std::error_code ignored;
    // A copied file keeps its modification date, as the system's file
    // manager does: a phone that cannot set dates itself is compared with
    // the host file by that date on the next run.
    if (fs::is_regular_file(sourceStatus)) {
        const auto written = fs::last_write_time(source, ignored);
        if (!ignored)
            fs::last_write_time(staged, written, ignored);
    }
    const fs::path target = pathOf(dstPath);
    const fs::file_status targetStatus = fs::symlink_status(target, ignored);
    // A file renamed over a file replaces it at once; a folder in the way,
    // or a folder to place, needs the old item gone first.
    if (fs::exists(targetStatus) && (fs::is_directory(targetStatus) || fs::is_directory(sourceStatus)))
        fs::remove_all(target, ignored);
    fs::rename(staged, target, failure);
    if (failure) {
        fs::remove_all(staged, ignored);
        return fail(error, dstPath, failure.value(), false);
    }
    return true;
}

int CFileManager::erronToNSErrorCode(int errnoValue, bool isRead)
{
    for (const ErrnoCodes& entry : errnoCodes) {
        if (entry.errnoValue == errnoValue)
            return isRead ? entry.readCode : entry.writeCode;
    }
    return isRead ? 256 : 512;
}

OBLError CFileManager::fileError(const QString& path, int errnoValue, bool isRead)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errnoValue));
    const OBLError underlying(QStringLiteral("NSPOSIXErrorDomain"), errnoValue,
                              {{OBLError::localizedDescriptionKey, reason}});
    return OBLError(errorDomain, erronToNSErrorCode(errnoValue, isRead),
                    {{OBLError::localizedDescriptionKey,
                      QStringLiteral("The file \u201c%1\u201d could not be %2: %3")
                          .arg(QFileInfo(path).fileName(), isRead ? QStringLiteral("read") : QStringLiteral("written"),
                               reason)},
                     {filePathKey, path},
                     {OBLUnderlyingErrorKey, QVariant::fromValue(underlying)}});
}

bool CFileManager::isCleanRootedPath(QStringView path)
{
    if (path.size() < 2 || path.front() != u'/')
        return false;
    qsizetype start = 1;
    while (start <= path.size()) {
        qsizetype slash = path.indexOf(u'/', start);
        if (slash < 0)
            slash = path.size();
        const QStringView component = path.mid(start, slash - start);
        if (component.isEmpty() || component == u'.' || component == QLatin1StringView(".."))
            return false;
        start = slash + 1;
    }
    return true;
}
