#include "PCCDDevice.h"

#include <QFile>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool PCCDDevice::openDevice()
{
    // Only a kernel name: a BSD name with a separator would reach elsewhere.
    if (m_cdBSDName.isEmpty() || m_cdBSDName.contains(QLatin1Char('/')) || m_cdBSDName.startsWith(QLatin1Char('.')))
        return false;
    const QByteArray node = QFile::encodeName(QStringLiteral("/dev/") + m_cdBSDName);
    const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    cdrom_tochdr header{};
    const bool read = ::ioctl(fd, CDROMREADTOCHDR, &header) == 0;
    ::close(fd);
    if (!read)
        return false;
    m_firstTrack = header.cdth_trk0;
    m_lastTrack = header.cdth_trk1;
    return true;
}

QImage PCCDDevice::deviceImage() const
{
    return QImage(QStringLiteral(":/Images/icon_cd.png"));
}
