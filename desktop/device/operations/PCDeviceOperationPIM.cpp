// One PIM category of a full synchronisation: the bundle configured from the
// row's option, started, polled every half second and stopped.
#include "PCDeviceOperation.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PCDeviceContents.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "SyncOp.h"

#include <algorithm>

namespace {

// Window bits of a calendar option, tested in this order, with their length.
constexpr struct {
    qint64 bit;
    qint64 seconds;
} pimWindows[] = {{0x02, 604800}, {0x04, 1209600}, {0x08, 2592000}, {0x10, 31536000}};

// Conflict-rule bits, tested in this order.
constexpr struct {
    qint64 bit;
    int rule;
} pimRules[] = {{0x20, 0}, {0x40, 1}, {0x80, 2}};

// Three years of 365 days.
constexpr qint64 pimWindowLength = 94608000;

QString pimCategoryName(const PCDeviceMediaData& row)
{
    switch (row.storageType()) {
    case 3: return QStringLiteral("contacts");
    case 4: return QStringLiteral("calendar");
    case 6: return QStringLiteral("bookmarks");
    default: return QStringLiteral("PIM");
    }
}

} // namespace

void PCDeviceOperation::addPIMFailure(const QString& category, int status)
{
    const std::scoped_lock lock(m_pimFailuresLock);
    m_pimFailures.append({category, status});
}

void PCDeviceOperation::itemsNotRead(int module, const QStringList& names)
{
    PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d left %d files it could not read: %s", module,
                            int(names.size()), qUtf8Printable(names.join(QStringLiteral(", "))));
    const std::scoped_lock lock(m_pimFailuresLock);
    for (const QString& name : names) {
        if (!m_pimNotRead.contains(name))
            m_pimNotRead.append(name);
    }
}

void PCDeviceOperation::addPIMSynced(const QString& category)
{
    const std::scoped_lock lock(m_pimFailuresLock);
    m_pimSynced.append(category);
}

QStringList PCDeviceOperation::takePIMSynced()
{
    const std::scoped_lock lock(m_pimFailuresLock);
    return std::exchange(m_pimSynced, {});
}

QList<std::pair<QString, int>> PCDeviceOperation::takePIMFailures()
{
    const std::scoped_lock lock(m_pimFailuresLock);
    return std::exchange(m_pimFailures, {});
}

void PCDeviceOperation::syncDevicePIMStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr&)
{
    if (!row || !PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        return;
    auto option = row->syncOption();
    int module = int(option.syncMode());
    const qint64 bits = option.syncExternalOption();
    const auto clock = OBLClock::current();
    PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d, start %s", module,
                            qPrintable(clock->wallTime().toString(Qt::ISODate)));
    markRowSyncing(row);

    const std::shared_ptr<IPimora> pim = pimInterface();
    if (!pim) {
        // No bundle: the category cannot run, and says so.
        PCLogControl::outputLog("PCDeviceOperation PIM step: no PIM interface, mode %d failed", module);
        addPIMFailure(pimCategoryName(*row), IPimora::Failed);
        markRowSynced(row, true);
        return;
    }
    if (row->storageType() == 6) {
        // The browser the settings page shows, whether or not it was opened.
        const int browser = PCPIMOperation::bookmarkModule(pim.get(), module);
        if (browser < 0) {
            // The settings pages offer nothing to tick: the run leaves the
            // category out rather than failing the kinds that did sync.
            PCLogControl::outputLog("PCDeviceOperation PIM step: no browser on this computer, bookmarks left out");
            markRowSynced(row, true);
            return;
        }
        if (browser != module) {
            PCLogControl::outputLog("PCDeviceOperation PIM step: bookmarks of mode %d go to mode %d", module, browser);
            module = browser;
            option.setSyncMode(browser);
            row->setSyncOption(option);
        }
    }
    pim->setDelegate(this);

    const bool contacts = module == IPimora::OutlookContacts || module == IPimora::AddressBook;
    const bool calendar = module == IPimora::OutlookCalendar || module == IPimora::Calendar;
    if (calendar) {
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
        const QDateTime now = clock->wallTime();
        const QTime local = now.toLocalTime().time();
        const qint64 sinceMidnight = qint64(local.hour()) * 3600 + local.minute() * 60 + local.second();
        for (const auto& window : pimWindows) {
            if (bits & window.bit) {
                start = now.addSecs(-window.seconds - sinceMidnight);
                end = start->addSecs(pimWindowLength);
                break;
            }
        }
        PCLogControl::outputLog("PCDeviceOperation PIM window: %s - %s",
                                qPrintable(start ? start->toString(Qt::ISODate) : QStringLiteral("nil")),
                                qPrintable(end ? end->toString(Qt::ISODate) : QStringLiteral("nil")));
        pim->setSyncPeriod(start, end);
    }
    if (contacts || calendar) {
        for (const auto& rule : pimRules) {
            if (bits & rule.bit) {
                pim->setSyncRules(module, rule.rule);
                break;
            }
        }
    }

    const auto reportProgress = [this] {
        const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
        OBLMainThread::async([self] {
            if (const auto engine = self.lock())
                engine->syncProgress();
        });
        pauseFor(0.01);
    };

    pim->startSync(module);
    setDevicePIMSyncProgress(std::max<qint64>(devicePIMSyncProgress(), 1));
    reportProgress();

    const auto contents = deviceContents();
    const float groups = contents && contents->syncGroups() > 0 ? float(contents->syncGroups()) : 1.0f;
    const auto task = syncOp();
    bool failed = false;
    for (;;) {
        if (task && task->isCancel())
            setStopSyncing(true);
        pauseFor(0.5);
        if (stopSyncing()) {
            PCLogControl::outputLog("PCDeviceOperation PIM step: cancelled by the user");
            pim->stopSync(module);
            break;
        }
        const int process = pim->getSyncProcess(module);
        const int status = pim->getSyncStatus(module);
        const float share = (1.0f / groups) * float(process);
        if (process == 100) {
            setDevicePIMSyncProgress(qint64(share));
            reportProgress();
            pim->stopSync(module);
            PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d synchronised", module);
            addPIMSynced(pimCategoryName(*row));
            break;
        }
        const qint64 value = std::max<qint64>(qint64(share), 1);
        if (devicePIMSyncProgress() < value) {
            setDevicePIMSyncProgress(value);
            reportProgress();
        }
        if (status == IPimora::Failed || status == IPimora::Stopped) {
            PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d ended with status %d", module, status);
            pim->stopSync(module);
            if (status == IPimora::Failed)
                PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d failed", module);
            addPIMFailure(pimCategoryName(*row), status);
            failed = true;
            break;
        }
    }
    setDevicePIMSyncProgress(0);
    pim->setDelegate(nullptr);
    PCLogControl::outputLog("PCDeviceOperation PIM step: mode %d, end %s", module,
                            qPrintable(clock->wallTime().toString(Qt::ISODate)));
    markRowSynced(row, failed);
}
