#include "SyncOp.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceOperation.h"
#include "PCMediaMonitor.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"

#include <algorithm>
#include <cmath>

namespace {

// Phone-import folders, library folders, document folders: held in this
// order and released in the same order.
constexpr int syncHeldMonitors[] = {1, 0, 2};

} // namespace

SyncOp::SyncOp(const std::shared_ptr<PCDeviceOperation>& delegate) : QVKeyedTask(TaskTypeSyncing), m_delegate(delegate)
{
}

void SyncOp::cancel()
{
    m_isCancel.store(true);
    QVKeyedTask::cancel();
}

void SyncOp::main()
{
    waitForKey();
    {
        const std::scoped_lock lock(m_processLock);
        m_processNum = -1.0;
    }
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATIONSYNCSTARTED)));
    m_isCancel.store(false);
    const auto bar = QVProgressStrip::shared()->showProBarVC(
        QVBaseProcBarViewController::CommonBar, 2, uuid());
    setProcBarVC(bar);
    setProcess(0);

    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (const int task : syncHeldMonitors) {
        if (const auto held = monitor->mediaMonitorTask(task))
            held->stopMonitor();
    }
    if (const auto engine = delegate())
        engine->syncDeviceThread(*this);
    for (const int task : syncHeldMonitors) {
        if (const auto held = monitor->mediaMonitorTask(task))
            held->resumeMonitor();
    }

    if (!isCancel())
        setProcess(100);
    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
}

void SyncOp::setProcess(double percent)
{
    const double shown = std::max(percent, 1.0);
    const double fraction = shown / 100.0;
    const std::scoped_lock lock(m_processLock);
    if (fraction <= m_processNum)
        return;
    if (const auto bar = procBarVC()) {
        const QString text =
            OBLLocalization::localizedString(QStringLiteral("SYNCING_PERCENT"), {}, QStringLiteral(""));
        bar->progressing(fraction, QString(text).replace(QLatin1String("%d"), QString::number(qRound(shown)))
                                       .replace(QLatin1String("%%"), QLatin1String("%")));
    }
    m_processNum = fraction;
}
