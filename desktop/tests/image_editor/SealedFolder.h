#pragma once
// A folder kept from taking new files while the object lives: made
// read-only, or for a user whom permissions do not stop, marked immutable.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class SealedFolder
{
public:
    explicit SealedFolder(const QString& folder) : m_folder(folder)
    {
        m_held = ::geteuid() != 0 ? QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                  : setImmutable(true);
    }
    ~SealedFolder()
    {
        if (!m_held)
            return;
        if (::geteuid() != 0)
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            setImmutable(false);
    }
    SealedFolder(const SealedFolder&) = delete;
    SealedFolder& operator=(const SealedFolder&) = delete;
    bool held() const { return m_held; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    const QString m_folder;
    bool m_held = false;
};

