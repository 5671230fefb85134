#include "PCGalleryTimeGroupViewController.h"

#include "PCMediaMonitor.h"

PCGalleryTimeGroupViewController::PCGalleryTimeGroupViewController() = default;

PCGalleryTimeGroupViewController::~PCGalleryTimeGroupViewController() = default;

void PCGalleryTimeGroupViewController::shouldStartMonitor(bool start)
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (int index : {0, 1}) {
        if (const auto task = monitor->mediaMonitorTask(index))
            start ? task->resumeMonitor() : task->stopMonitor();
    }
    if (!start)
        m_monitorArr.append(true);
    else if (!m_monitorArr.isEmpty())
        m_monitorArr.removeLast();
}
