#include "PCMediaMonitor.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCProCon.h"

#include <QStringList>

namespace {

QString joinedPaths(const QStringList& paths)
{
    return QStringLiteral("(%1)").arg(paths.join(QStringLiteral(", ")));
}

} // namespace

PCMediaMonitorTask::PCMediaMonitorTask() : m_stopCounter(std::make_unique<PCProCon>()) {}

PCMediaMonitorTask::~PCMediaMonitorTask() = default;

bool PCMediaMonitorTask::restartMonitor()
{
    const std::scoped_lock lock(m_lock);
    closeMonitor();
    m_monitorFolderPaths.clear();
    createMonitorFolders();
    PCLogControl::outputLog("PCMediaMonitorTask restartMonitor folders:%s", qPrintable(joinedPaths(m_monitorFolderPaths)));
    return true;
}

void PCMediaMonitorTask::closeMonitor()
{
    PCLogControl::outputLog("PCMediaMonitorTask closeMonitor folders:%s", qPrintable(joinedPaths(monitorFolderPaths())));
}

void PCMediaMonitorTask::stopMonitor()
{
    const qint64 remained = m_stopCounter->produce();
    PCLogControl::outputLog("PCMediaMonitorTask stopMonitor remained:%d folders:%s", int(remained),
                            qPrintable(joinedPaths(monitorFolderPaths())));
}

void PCMediaMonitorTask::resumeMonitor()
{
    const qint64 remained = m_stopCounter->consume();
    PCLogControl::outputLog("PCMediaMonitorTask resumeMonitor remained:%d folders:%s", int(remained),
                            qPrintable(joinedPaths(monitorFolderPaths())));
    if (m_stopCounter->isEmpty())
        processPendingfolders();
}

void PCMediaMonitorTask::folderUpdatedWithPath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    if (m_stopCounter->isEmpty()) {
        folderUpdated(path);
        return;
    }
    PCLogControl::outputLog("_stopCounter is not empty");
    addPendingfolder(path);
}

void PCMediaMonitorTask::addPendingfolder(const QString& path)
{
    PCLogControl::outputLog("MediaMonitorTask addPendingfolder:%s", qPrintable(path));
    const std::scoped_lock lock(m_lock);
    m_pendingFolders.insert(path);
}

void PCMediaMonitorTask::processPendingfolders()
{
    QSet<QString> pending;
    {
        const std::scoped_lock lock(m_lock);
        pending.swap(m_pendingFolders);
    }
    if (pending.isEmpty())
        return;
    const QStringList paths(pending.cbegin(), pending.cend());
    PCLogControl::outputLog("MediaMonitorTask processPendingfolders:%s", qPrintable(joinedPaths(paths)));
    for (const QString& path : paths)
        folderUpdated(path);
}

void PCMediaMonitorTask::folderUpdated(const QString&) {}

qint64 PCMediaMonitorTask::stopCounterRemained() const
{
    return m_stopCounter->remained();
}

QSet<QString> PCMediaMonitorTask::pendingFolders() const
{
    const std::scoped_lock lock(m_lock);
    return m_pendingFolders;
}

QStringList PCMediaMonitorTask::monitorFolderPaths() const
{
    const std::scoped_lock lock(m_lock);
    return m_monitorFolderPaths;
}

PCMediaMonitor::PCMediaMonitor()
    : PCMediaMonitor({std::make_shared<PCMediaMonitorTask>(), std::make_shared<PCMediaMonitorTask>(),
                      std::make_shared<PCMediaMonitorTask>()})
{
}

PCMediaMonitor::PCMediaMonitor(QList<std::shared_ptr<PCMediaMonitorTask>> tasks)
    : m_mediaMonitorTaskArray(std::move(tasks))
{
}

PCMediaMonitor::~PCMediaMonitor() = default;

std::shared_ptr<PCMediaMonitor> PCMediaMonitor::sharedPCMediaMonitor()
{
    return OBLSingleton<PCMediaMonitor>::instance();
}

std::shared_ptr<PCMediaMonitorTask> PCMediaMonitor::mediaMonitorTask(int index) const
{
    return index >= 0 && index < m_mediaMonitorTaskArray.size() ? m_mediaMonitorTaskArray.at(index) : nullptr;
}

void PCMediaMonitor::restartAllMonitor()
{
    for (const auto& task : m_mediaMonitorTaskArray)
        task->restartMonitor();
    for (const auto& task : m_mediaMonitorTaskArray)
        task->resumeMonitor();
}
