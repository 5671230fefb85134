#include "BRERestorePlan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder itself does not count as below it.
bool below(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

bool usableAbsolute(const QString& path)
{
    return !path.isEmpty() && path.startsWith(u'/') && !path.contains(QChar(0));
}

// The path below the folder, relative to it: lexically, against the folder
// as given and as resolved; null when it lies elsewhere.
QString relativeBelow(const QString& path, const QString& folder, const QString& resolvedFolder)
{
    if (!path.startsWith(u'/'))
        return QDir::cleanPath(path);
    const QString clean = QDir::cleanPath(path);
    for (const QString& form : {QDir::cleanPath(folder), resolvedFolder}) {
        if (below(clean, form))
            return clean.mid(form.size() + (form.endsWith(u'/') ? 0 : 1));
    }
    return {};
}

// Closes the descriptor when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

BRERestorePlan::OpenedCopy::~OpenedCopy()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

BRERestorePlan::OpenedCopy::OpenedCopy(OpenedCopy&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_path(std::move(other.m_path)),
      m_size(other.m_size)
{
}

BRERestorePlan::OpenedCopy& BRERestorePlan::OpenedCopy::operator=(OpenedCopy&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
        m_size = other.m_size;
    }
    return *this;
}

std::optional<QByteArray> BRERestorePlan::OpenedCopy::readAll() const
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray bytes;
    // Read to the end, not to the size seen at the open: a copy that changed
    // since is read as it is.
    char buffer[64 * 1024];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, qsizetype(got));
        offset += got;
    }
}

BRERestorePlan::OpenedCopy BRERestorePlan::openInside(const QString& path, const QString& folder)
{
    OpenedCopy copy;
    const QString root = usableAbsolute(folder) ? QFileInfo(folder).canonicalFilePath() : QString();
    const QString relative = root.isEmpty() || path.contains(QChar(0)) ? QString() : relativeBelow(path, folder, root);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")) || relative.startsWith(u'/')) {
        copy.m_error = root.isEmpty() ? ENOENT : EXDEV;
        return copy;
    }
    // Walked one component at a time from the resolved folder, none of them
    // followed when it is a link: nothing the backup holds can lead out of it.
    Descriptor walk{::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (walk.fd < 0) {
        copy.m_error = errno;
        return copy;
    }
    const QStringList names = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        Descriptor next{::openat(walk.fd, QFile::encodeName(names.at(i)).constData(),
                                 O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        if (next.fd < 0) {
            // A link refused as a folder says ENOTDIR: it is named a link.
            const int failed = errno;
            struct stat status {};
            const bool link = ::fstatat(walk.fd, QFile::encodeName(names.at(i)).constData(), &status,
                                        AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(status.st_mode);
            copy.m_error = link ? ELOOP : failed;
            return copy;
        }
        std::swap(walk.fd, next.fd);
    }
    const int fd = ::openat(walk.fd, QFile::encodeName(names.last()).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        copy.m_error = errno;
        return copy;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        copy.m_error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return copy;
    }
    copy.m_fd = fd;
    copy.m_path = root + u'/' + names.join(u'/');
    copy.m_size = qint64(status.st_size);
    return copy;
}

QString BRERestorePlan::insideFolder(const QString& path, const QString& folder)
{
    if (!usableAbsolute(path) || !usableAbsolute(folder))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QFileInfo file(QDir::cleanPath(path));
    QString resolved;
    if (file.exists()) {
        resolved = file.canonicalFilePath();
    } else {
        // A link to nothing leads nowhere of ours.
        if (file.isSymLink())
            return {};
        const QString parent = QFileInfo(file.path()).canonicalFilePath();
        if (parent.isEmpty())
            return {};
        resolved = parent + u'/' + file.fileName();
    }
    return below(resolved, root) ? resolved : QString();
}

QString BRERestorePlan::movedStoredCopy(const QString& path, const QString& folder)
{
    // A backup moved to another folder, or copied from another computer,
    // keeps the stored copies' names but not the folder its rows recorded:
    // a copy of that name in this backup's folder is the row's. Only the name
    // is taken from the row, and only a copy that is there counts.
    const QString name = QFileInfo(path).fileName();
    if (!usableAbsolute(path) || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString candidate = insideFolder(QDir(folder).filePath(name), folder);
    return !candidate.isNull() && QFileInfo(candidate).isFile() ? candidate : QString();
}

QString BRERestorePlan::insideVolumes(const QString& path, const QStringList& volumes)
{
    if (!usableAbsolute(path))
        return {};
    const QString resolved = QDir::cleanPath(path);
    for (const QString& volume : volumes) {
        if (usableAbsolute(volume) && below(resolved, QDir::cleanPath(volume)))
            return resolved;
    }
    return {};
}

QString BRERestorePlan::movedOntoVolume(const QString& path, const QString& volume, const QString& mountPoint)
{
    if (mountPoint.isEmpty() || volume.isEmpty() || mountPoint == volume)
        return path;
    // The volume is the path's leading component(s) only: the same text
    // deeper down ("/sdcard/Music/sdcard-rips") belongs to a folder name.
    const bool leading =
        path == volume || (path.startsWith(volume) && (volume.endsWith(u'/') || path.at(volume.size()) == u'/'));
    return leading ? mountPoint + path.mid(volume.size()) : path;
}

BRERestorePlan BRERestorePlan::forRow(const WSItemFile& row, const Bounds& bounds)
{
    BRERestorePlan plan;
    const QString recorded = movedOntoVolume(row.path(), row.volume(), bounds.internalMountPoint);
    plan.m_phonePath = insideVolumes(recorded, bounds.volumes);
    plan.m_storedCopy = insideFolder(row.targetPath(), bounds.storedCopies);
    if (plan.m_storedCopy.isNull())
        plan.m_storedCopy = movedStoredCopy(row.targetPath(), bounds.storedCopies);
    if (plan.m_phonePath.isNull()) {
        plan.m_refusal = QStringLiteral("the backed-up file \"%1\" is not restored: its phone path lies outside the "
                                        "phone's volumes")
                             .arg(row.path());
    } else if (plan.m_storedCopy.isNull()) {
        plan.m_refusal = QStringLiteral("the backed-up file \"%1\" is not restored: its stored copy \"%2\" lies "
                                        "outside the backup")
                             .arg(row.path(), row.targetPath());
    }
    if (plan.refused()) {
        plan.m_phonePath.clear();
        plan.m_storedCopy.clear();
    }
    return plan;
}
