#include "OBLMonitorProgram.h"

#include "AdbRunner.h"
#include "OBLLayout.h"
#include "OBLProcesses.h"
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

bool isLaunched()
{
    const QString program = existingPath();
    return !program.isEmpty() && OBLProcesses::isRunning(program);
}

bool launch(bool force)
{
    if (!force && isLaunched())
        return false;
    terminate();
    const QString program = existingPath();
    if (program.isEmpty())
        return false;
    PCLogControl::outputLog("launchOBLMonitor path[%s]", qPrintable(program));
    if (OBLProcesses::launchDetached(program, {}) < 0) {
        PCLogControl::outputLog("launchOBLMonitor failed[%s]", qPrintable(program));
        return false;
    }
    return true;
}

void terminate()
{
    const QString program = existingPath();
    if (program.isEmpty())
        return;
    for (const qint64 pid : OBLProcesses::processesNamed(program))
        OBLProcesses::terminate(pid, std::chrono::seconds(3));
}

} // namespace OBLMonitorProgram
