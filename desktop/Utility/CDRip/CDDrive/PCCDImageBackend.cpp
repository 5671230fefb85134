#include "PCCDImageBackend.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex imagesLock;
QMap<QString, std::shared_ptr<const PCCDImageBackend::Image>>& images()
{
    static QMap<QString, std::shared_ptr<const PCCDImageBackend::Image>> registered;
    return registered;
}

} // namespace

void PCCDImageBackend::addImage(const QString& deviceName, const Image& image)
{
    std::lock_guard lock(imagesLock);
    images().insert(deviceName, std::make_shared<const Image>(image));
}

void PCCDImageBackend::removeImage(const QString& deviceName)
{
    std::lock_guard lock(imagesLock);
    images().remove(deviceName);
}

void PCCDImageBackend::install()
{
    setFactory([] { return std::make_unique<PCCDImageBackend>(); });
}

void PCCDImageBackend::uninstall()
{
    setFactory({});
}

bool PCCDImageBackend::open(const QString& deviceName)
{
    std::lock_guard lock(imagesLock);
    m_image = images().value(deviceName);
    if (!m_image)
        errno = ENOENT;
    return bool(m_image);
}

int PCCDImageBackend::close()
{
    m_image.reset();
    return 0;
}

bool PCCDImageBackend::readFullTOC(uint8_t* buffer, uint32_t length)
{
    if (!m_image || m_image->toc.isEmpty())
        return false;
    std::memcpy(buffer, m_image->toc.constData(), std::min<size_t>(length, size_t(m_image->toc.size())));
    return true;
}

bool PCCDImageBackend::readMCN(QString& mcn)
{
    if (!m_image || m_image->mcn.isEmpty())
        return false;
    mcn = m_image->mcn;
    return true;
}

bool PCCDImageBackend::readISRC(uint32_t track, QString& isrc)
{
    if (!m_image || !m_image->isrc.contains(track))
        return false;
    isrc = m_image->isrc.value(track);
    return true;
}

bool PCCDImageBackend::speed(uint16_t& kilobytesPerSecond)
{
    if (!m_image)
        return false;
    kilobytesPerSecond = m_speed;
    return true;
}

bool PCCDImageBackend::setSpeed(uint16_t kilobytesPerSecond)
{
    if (!m_image)
        return false;
    m_speed = kilobytesPerSecond;
    return true;
}

int64_t PCCDImageBackend::readCD(uint32_t startSector, uint32_t sectorCount, uint32_t sectorAreas, uint8_t* buffer,
                                 uint64_t length)
{
    const uint32_t perSector = bytesPerSector(sectorAreas);
    if (!m_image || uint64_t(sectorCount) * perSector > length)
        return -1;
    if (m_image->onRead)
        m_image->onRead(startSector, sectorCount);
    QFile file(m_image->sectorFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const uint64_t available = uint64_t(file.size()) / 2352;
    if (startSector >= available)
        return -1;
    const uint32_t count = uint32_t(std::min<uint64_t>(sectorCount, available - startSector));
    // Error flags and the Q sub-channel of an image read as clean and empty.
    std::memset(buffer, 0, uint64_t(count) * perSector);
    if (!file.seek(qint64(startSector) * 2352))
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* sector = buffer + uint64_t(i) * perSector;
        if (sectorAreas & userData) {
            if (file.read(reinterpret_cast<char*>(sector), 2352) != 2352)
                return -1;
        } else if (!file.seek(file.pos() + 2352)) {
            return -1;
        }
    }
    return int64_t(count) * perSector;
}
