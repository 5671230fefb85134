#include "ABFolderWatch.h"

#include <QFile>

#include <sys/inotify.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

// Writes in place are seen as they happen (IN_MODIFY), not only at close:
// a writer may keep its file open across a sync.
constexpr std::uint32_t watchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE
                                        | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Folders whose files other machines or user-space servers change: the
// kernel hears of none of those changes.
bool isRemote(const QByteArray& folder)
{
    struct statfs info = {};
    if (::statfs(folder.constData(), &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x47504653: // GPFS
    case 0x0BD00BD0: // Lustre
        return true;
    default:
        return false;
    }
}

// The watch itself is gone after these.
constexpr std::uint32_t watchEnded = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

ABFolderWatch::ABFolderWatch(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (isRemote(path))
        return;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    if (inotify_add_watch(m_fd, path.constData(), watchedEvents) < 0)
        close();
}

ABFolderWatch::~ABFolderWatch()
{
    close();
}

void ABFolderWatch::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

ABFolderWatch::Changes ABFolderWatch::takeChanges()
{
    Changes changes;
    if (m_fd < 0) {
        changes.everything = true;
        return changes;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (length <= 0) {
            changes.everything = true;
            close();
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & watchEnded) {
                changes.everything = true;
                close();
            } else if (event->mask & IN_Q_OVERFLOW) {
                changes.everything = true;
            } else if (event->len > 0) {
                changes.names.insert(QFile::decodeName(event->name));
            } else {
                // The folder's own attributes: its readability may be gone.
                changes.everything = true;
            }
        }
        if (m_fd < 0)
            break;
    }
    return changes;
}
