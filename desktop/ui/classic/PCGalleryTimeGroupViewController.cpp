#include "PCGalleryTimeGroupViewController.h"

#include "PCGroupTileViewController.h"
#include "PCLogControl.h"
#include "PCMediaMonitor.h"

#include <QWidget>

namespace {

const QString stopMarker = QStringLiteral("stopMonitor");

// The phone-import folders first, then the library's.
constexpr int monitorTasks[] = {1, 0};

} // namespace

PCGalleryTimeGroupViewController::PCGalleryTimeGroupViewController() = default;

PCGalleryTimeGroupViewController::~PCGalleryTimeGroupViewController() = default;

std::unique_ptr<QWidget> PCGalleryTimeGroupViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    m_tileViewController = OBLViewController::make<PCGroupTileViewController>();
    m_tileViewController->view()->setParent(view.get());
    return view;
}

void PCGalleryTimeGroupViewController::reloadGroupView(qint64 type)
{
    view();
    m_tileViewController->reloadGroupList(type);
    m_groupType = type;
}

void PCGalleryTimeGroupViewController::cancelSearchDefault()
{
    if (m_tileViewController)
        m_tileViewController->cancelSearch();
}

void PCGalleryTimeGroupViewController::viewWillHidden()
{
    if (m_isEmpty)
        return;
    if (m_monitorArr.size() != 1)
        shouldStartMonitor(false);
}

void PCGalleryTimeGroupViewController::showView()
{
    if (m_monitorArr.size() == 1)
        shouldStartMonitor(true);
}

void PCGalleryTimeGroupViewController::shouldStartMonitor(bool start)
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    if (start) {
        PCLogControl::outputLog("PCGalleryTimeViewController resumeMonitor");
        for (const int index : monitorTasks)
            if (const auto task = monitor->mediaMonitorTask(index))
                task->resumeMonitor();
        m_monitorArr.removeAll(stopMarker);
        return;
    }
    // The marker goes with the pause, so that whoever pauses leaves the
    // count the resume looks for.
    m_monitorArr.append(stopMarker);
    PCLogControl::outputLog("PCGalleryTimeViewController stopMonitor");
    for (const int index : monitorTasks)
        if (const auto task = monitor->mediaMonitorTask(index))
            task->stopMonitor();
}
