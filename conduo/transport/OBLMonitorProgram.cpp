#include "OBLMonitorProgram.h"

#include "AdbRunner.h"
#include "OBLLayout.h"
#include "OBLProcesses.h"
#include "OBLSessionLock.h"
#include "PCLogControl.h"

#include <QFileInfo>

#include <chrono>

namespace OBLMonitorProgram {

namespace {

// The path, when it names a program that is there.
QString existingPath()
{
    const QFileInfo program(path());
    if (program.filePath().isEmpty() || !program.isAbsolute() || !program.exists())
        return {};
    return program.canonicalFilePath();
}

} // namespace

QString path()
{
    const QString configured = AdbRunner::readAdbState(pathKey).toString();
    if (!configured.isEmpty())
        return configured;
    return OBLLayout::ofRunningProgram().helperProgramPath(QStringLiteral("OBLMonitor"));
}

qint64 sessionMonitor()
{
    return OBLSessionLock::holder(OBLSessionLock::path(lockName));
}

bool isLaunched()
{
    return !existingPath().isEmpty() && sessionMonitor() > 0;
}

bool launch(bool force)
{
    const QString program = existingPath();
    if (program.isEmpty() || (!force && sessionMonitor() > 0))
        return false;
    terminate();
    PCLogControl::outputLog("launchOBLMonitor path[%s]", qPrintable(program));
    if (OBLProcesses::launchDetached(program, {}) < 0) {
        PCLogControl::outputLog("launchOBLMonitor failed[%s]", qPrintable(program));
        return false;
    }
    return true;
}

void terminate()
{
    const qint64 monitor = sessionMonitor();
    if (monitor > 0)
        OBLProcesses::terminate(monitor, std::chrono::seconds(3));
}

} // namespace OBLMonitorProgram
