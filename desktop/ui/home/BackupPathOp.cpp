#include "BackupPathOp.h"

#include "OBLLocalization.h"
#include "PCLogControl.h"
#include "QVBaseProcBarViewController.h"
#include "QVMessageBox.h"
#include "QVProcBarViewController.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString moveText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

QString errnoText(const QString& path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Whether path is base or lies below it, by whole path components.
bool isSameOrInside(const QString& path, const QString& base)
{
    if (path == base)
        return true;
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return path.startsWith(prefix);
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    // The close of a written file is where a full disk may show.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A cancel is seen between blocks of this size, so that a large file does
// not hold a cancel back for its whole copy.
constexpr off_t copyBlock = off_t(32) << 20;

// An entry moved by a rename within one file system: instant whatever its
// size, as a move by hand would be. False where the two folders lie on
// different file systems (or the rename is refused otherwise): the entry
// is then copied. Never replaces what is at the destination.
bool renameEntry(const QString& source, const QString& destination)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                       QFile::encodeName(destination).constData(), RENAME_NOREPLACE)
        == 0;
}

} // namespace

BackupPathOp::BackupPathOp(std::weak_ptr<backupPathOpDelegate> delegate, const QVariantMap& param)
    : QVKeyedTask(TaskTypeBackupPathChange), m_delegate(std::move(delegate)), m_dicParam(param)
{
}

void BackupPathOp::cancel()
{
    m_isCancel.store(true);
    OBLOperation::cancel();
}

QVariantMap BackupPathOp::dicParam() const
{
    const std::scoped_lock lock(m_lock);
    return m_dicParam;
}

void BackupPathOp::setDicParam(const QVariantMap& param)
{
    const std::scoped_lock lock(m_lock);
    m_dicParam = param;
}

bool BackupPathOp::isDirectlyInVolumesFolder(const QString& path)
{
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    QStringList volumesFolders{QStringLiteral("/media"), QStringLiteral("/mnt")};
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()))
            user = QString::fromLocal8Bit(entry->pw_name);
    }
    if (!user.isEmpty())
        volumesFolders << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    return volumesFolders.contains(parent);
}

void BackupPathOp::setProcess(double percent)
{
    const double shown = std::max(percent, 1.0);
    const QString title = moveText("Move_Backup") + QString::asprintf(" %.0f%%", shown);
    if (const auto bar = procBarVC())
        bar->progressing(shown / 100.0, title);
}

void BackupPathOp::refusePath() const
{
    QVMessageBox::sharedQVMessageBox()->messageBox(moveText("Backup_ErrorPath_Title"), 1,
                                                   moveText("Backup_ErrorPath_Body"),
                                                   QStringLiteral("Backup_ErrorPath_Title"));
}

void BackupPathOp::finish()
{
    setProcess(100);
    if (const auto bar = procBarVC())
        bar->finishProgress();
    setProcBarVC(nullptr);
}

BackupPathOp::CopyResult BackupPathOp::copyFile(const QString& source, const QString& destination,
                                                QString* error) const
{
    FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat status = {};
    if (!in.isValid() || ::fstat(in.get(), &status) != 0) {
        *error = errnoText(source);
        return CopyResult::Failed;
    }
    FileDescriptor out(::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              status.st_mode & 07777));
    if (!out.isValid()) {
        *error = errnoText(destination);
        return CopyResult::Failed;
    }
    // Only the data runs of the file are copied and the holes are left as
    // holes: a sparse image stays sparse in the new root.
    off_t offset = 0;
    while (offset < status.st_size) {
        off_t dataStart = ::lseek(in.get(), offset, SEEK_DATA);
        if (dataStart < 0) {
            if (errno == ENXIO)
                break; // only a hole is left
            dataStart = offset;
        }
        off_t dataEnd = ::lseek(in.get(), dataStart, SEEK_HOLE);
        if (dataEnd < 0)
            dataEnd = status.st_size;
        while (dataStart < dataEnd) {
            if (isCancel())
                return CopyResult::Cancelled;
            off_t from = dataStart;
            off_t to = dataStart;
            const size_t length = size_t(std::min(copyBlock, dataEnd - dataStart));
            ssize_t copied = ::copy_file_range(in.get(), &from, out.get(), &to, length, 0);
            if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                // A file system pair the kernel cannot copy between: by hand.
                QByteArray buffer(qsizetype(std::min<size_t>(length, size_t(1) << 20)), Qt::Uninitialized);
                copied = ::pread(in.get(), buffer.data(), size_t(buffer.size()), dataStart);
                if (copied > 0 && ::pwrite(out.get(), buffer.constData(), size_t(copied), dataStart) != copied)
                    copied = -1;
            }
            if (copied < 0) {
                *error = errnoText(destination);
                return CopyResult::Failed;
            }
            if (copied == 0)
                break; // the file shrank under the copy
            dataStart += copied;
        }
        offset = dataEnd;
    }
    if (::ftruncate(out.get(), status.st_size) != 0 || !out.close()) {
        *error = errnoText(destination);
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

BackupPathOp::CopyResult BackupPathOp::copyTree(const QString& source, const QString& destination,
                                                QString* error) const
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(source).constData(), &status) != 0) {
        *error = errnoText(source);
        return CopyResult::Failed;
    }
    if (S_ISLNK(status.st_mode)) {
        std::error_code failure;
        std::filesystem::copy_symlink(QFile::encodeName(source).toStdString(),
                                      QFile::encodeName(destination).toStdString(), failure);
        if (failure) {
            *error = destination + QStringLiteral(": ") + QString::fromStdString(failure.message());
            return CopyResult::Failed;
        }
        return CopyResult::Copied;
    }
    if (S_ISREG(status.st_mode))
        return copyFile(source, destination, error);
    if (!S_ISDIR(status.st_mode))
        return CopyResult::Copied; // sockets and pipes have nothing to move
    if (::mkdir(QFile::encodeName(destination).constData(), (status.st_mode & 07777) | S_IRWXU) != 0) {
        *error = errnoText(destination);
        return CopyResult::Failed;
    }
    const QDir folder(source);
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const CopyResult result =
            copyTree(folder.filePath(name), destination + QLatin1Char('/') + name, error);
        if (result != CopyResult::Copied)
            return result;
    }
    return CopyResult::Copied;
}

void BackupPathOp::main()
{
    waitForKey();
    const QVariantMap param = dicParam();
    if (param.isEmpty())
        return;
    m_isCancel.store(false);
    PCLogControl::outputLog("BackupPathOp: begin...");
    const QString newPath = QDir::cleanPath(param.value(QStringLiteral("New")).toString());
    const QString oldPath = QDir::cleanPath(param.value(QStringLiteral("Old")).toString());
    if (newPath == oldPath) {
        finish();
        return;
    }
    if (newPath == QLatin1String("/")) {
        refusePath();
        finish();
        return;
    }
    setProcBarVC(QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 1, uuid()));
    setProcess(0);
    // Refused before the new folder is made, so a refused choice leaves
    // nothing behind.
    if (isDirectlyInVolumesFolder(newPath)) {
        refusePath();
        finish();
        return;
    }
    if (!QFileInfo::exists(newPath))
        QDir().mkpath(newPath);

    const auto delegate = m_delegate.lock();
    const QDir oldFolder(oldPath);
    // Hidden entries too: the engine's key file at the root moves with the
    // backups.
    const QStringList names = oldFolder.exists()
        ? oldFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        : QStringList();
    QStringList sources;
    QStringList destinations;
    // Entries renamed into the new root: on a stop they are renamed back.
    QList<std::pair<QString, QString>> renamed;
    bool stopped = false;
    int copied = 0;
    for (const QString& name : names) {
        const QString source = oldFolder.filePath(name);
        if (isSameOrInside(newPath, source)) {
            PCLogControl::outputLog("BackupPathOp: %s in newDir:%s", qPrintable(name), qPrintable(newPath));
            continue;
        }
        if (isCancel()) {
            PCLogControl::outputLog("BackupPathOp: cancel...");
            stopped = true;
            break;
        }
        const QString destination = newPath + QLatin1Char('/') + name;
        // Whatever is at the new place already is the user's: the move
        // stops rather than overwrite it.
        if (QFileInfo(destination).exists() || QFileInfo(destination).isSymLink()) {
            PCLogControl::outputLog("BackupPathOp: error: %s exists", qPrintable(destination));
            stopped = true;
            break;
        }
        if (renameEntry(source, destination)) {
            renamed.append({source, destination});
            ++copied;
            setProcess(double(copied) * 100.0 / double(names.size()));
            continue;
        }
        destinations.append(destination);
        QString error;
        const CopyResult result = copyTree(source, destination, &error);
        if (result == CopyResult::Cancelled) {
            PCLogControl::outputLog("BackupPathOp: cancel...");
            stopped = true;
            break;
        }
        if (result == CopyResult::Failed) {
            PCLogControl::outputLog("BackupPathOp: error: %s", qPrintable(error));
            stopped = true;
            break;
        }
        sources.append(source);
        ++copied;
        setProcess(double(copied) * 100.0 / double(names.size()));
    }

    if (stopped) {
        // The old root stays whole and stays the root; the copies go, and
        // what was renamed comes back.
        for (const QString& destination : std::as_const(destinations)) {
            std::error_code ignored;
            std::filesystem::remove_all(QFile::encodeName(destination).toStdString(), ignored);
        }
        for (const auto& [source, destination] : std::as_const(renamed)) {
            if (!renameEntry(destination, source))
                PCLogControl::outputLog("BackupPathOp: error: %s", qPrintable(errnoText(destination)));
        }
        if (delegate)
            delegate->changePathCancel(oldPath);
        finish();
        return;
    }
    for (const QString& source : std::as_const(sources)) {
        std::error_code failure;
        std::filesystem::remove_all(QFile::encodeName(source).toStdString(), failure);
        if (failure)
            PCLogControl::outputLog("BackupPathOp: error: %s", failure.message().c_str());
    }
    if (delegate)
        delegate->changePathFinish(newPath);
    // Only an emptied root goes: one still holding the new root, or an entry
    // that could not be removed, stays.
    QDir().rmdir(oldPath);
    PCLogControl::outputLog("BackupPathOp: finished...");
    finish();
}
