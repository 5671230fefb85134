#include "VolumeService.h"

#include "linux/UdisksVolumeService.h"

#include <sys/statvfs.h>

namespace {

std::mutex sharedLock;
std::shared_ptr<VolumeService> sharedService;

} // namespace

VolumeService::~VolumeService() = default;

VolumeService::ListenerId VolumeService::subscribe(Listener listener)
{
    bool first = false;
    ListenerId id = 0;
    {
        const std::scoped_lock lock(m_listenersLock);
        id = m_nextId++;
        first = m_listeners.isEmpty();
        m_listeners.append({id, std::make_shared<Listener>(std::move(listener))});
    }
    if (first)
        startWatching();
    return id;
}

void VolumeService::unsubscribe(ListenerId id)
{
    bool last = false;
    {
        const std::scoped_lock lock(m_listenersLock);
        const auto before = m_listeners.size();
        m_listeners.removeIf([id](const auto& entry) { return entry.first == id; });
        last = before != m_listeners.size() && m_listeners.isEmpty();
    }
    // Waits out a report that may still be calling it.
    { const std::scoped_lock wait(m_reportLock); }
    if (last)
        stopWatching();
}

void VolumeService::report(Event event, const Disk& disk)
{
    const std::scoped_lock reporting(m_reportLock);
    QList<std::shared_ptr<Listener>> listeners;
    {
        const std::scoped_lock lock(m_listenersLock);
        for (const auto& entry : m_listeners)
            listeners.append(entry.second);
    }
    for (const auto& listener : listeners)
        (*listener)(event, disk);
}

bool VolumeService::fileSystemStats(const QString& path, quint64* size, quint64* freeSize)
{
    struct statvfs figures {};
    if (path.isEmpty() || ::statvfs(path.toLocal8Bit().constData(), &figures) != 0)
        return false;
    if (size)
        *size = quint64(figures.f_blocks) * figures.f_frsize;
    if (freeSize)
        *freeSize = quint64(figures.f_bavail) * figures.f_frsize;
    return true;
}

std::shared_ptr<VolumeService> VolumeService::shared()
{
    const std::scoped_lock lock(sharedLock);
    if (!sharedService)
        sharedService = std::make_shared<UdisksVolumeService>();
    return sharedService;
}

void VolumeService::setShared(std::shared_ptr<VolumeService> service)
{
    const std::scoped_lock lock(sharedLock);
    sharedService = std::move(service);
}
