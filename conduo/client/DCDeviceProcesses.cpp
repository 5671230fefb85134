// Host programs that hold the phone (over MTP) and must be closed first,
// found and ended through the process finder: the user's own processes only.
#include "DCDevice.h"

#include "OBLProcesses.h"
#include "PCLogControl.h"

#include <QFileInfo>
#include <QStandardPaths>

QStringList DCDevice::conflictProcessName() const
{
    const std::scoped_lock lock(m_conflictLock);
    return m_conflictProcessName;
}

void DCDevice::setConflictProcessName(const QStringList& names)
{
    const std::scoped_lock lock(m_conflictLock);
    m_conflictProcessName = names;
}

QString DCDevice::getBundleIdByName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString program = name.contains(u'/') ? name : QStandardPaths::findExecutable(name);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
        return QString();
    // The process finder matches a path against each process's resolved
    // executable, so links (a PATH entry pointing elsewhere) are resolved here.
    return info.canonicalFilePath();
}

bool DCDevice::isProcessRunning(const QString& bundleId)
{
    return !bundleId.isEmpty() && OBLProcesses::isRunning(bundleId);
}

std::optional<QStringList> DCDevice::processNeedToClose()
{
    const QStringList names = conflictProcessName();
    if (names.isEmpty())
        return std::nullopt;
    QStringList running;
    for (const QString& name : names) {
        const QString bundleId = getBundleIdByName(name);
        if (bundleId.isEmpty() || !isProcessRunning(bundleId))
            continue;
        running.append(name);
        PCLogControl::outputLog("processNeedToClose %s", qPrintable(name));
    }
    return running;
}

bool DCDevice::killProcess(const QString& bundleId, int timeout)
{
    if (!bundleId.isEmpty())
        OBLProcesses::terminateAll(bundleId, std::chrono::seconds(qMax(timeout, 0)));
    return true;
}

bool DCDevice::closeProcess(const QStringList& names, int timeout)
{
    for (const QString& name : names) {
        PCLogControl::outputLog("kill process %s", qPrintable(name));
        const QString bundleId = getBundleIdByName(name);
        if (bundleId.isEmpty()) {
            PCLogControl::outputLog("kill process %s failed", qPrintable(name));
            return false;
        }
        killProcess(bundleId, timeout);
    }
    return true;
}
