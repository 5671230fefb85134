#include "MonitorUSBScanner.h"

#include "MonitorSession.h"
#include "MonitorWindowFront.h"
#include "OBLMonitorDefaults.h"

#include "AdbRunner.h"
#include "MTPDeviceInUncacheMode.h"

#include "Basilo.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "OBLLayout.h"
#include "OBLProcesses.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <thread>

namespace {

const QString orbiloBundleIdentifier = QStringLiteral("com.zelto.Orbilo");
const char* const skipText = "OBLMonitor:isMtpCommanding,skip it...";

// Catalogue flags come as "YES"/"NO" or "1"/"0".
bool flag(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

std::mutex noticeLock;
std::function<void(const QString&)> userNotice;
QString gioProgram = QStringLiteral("gio");

// The canonical path of the application's program, empty when it is not there.
QString orbiloProgram()
{
    const QFileInfo program(MonitorUSBScanner::orbiloPath());
    return program.isAbsolute() && program.exists() ? program.canonicalFilePath() : QString();
}

// gio with the arguments; its standard output, none when it could not run
// or failed. Bounded: GVfs answers at once or not at all.
std::optional<QString> runGio(const QStringList& arguments)
{
    QString program;
    {
        const std::scoped_lock lock(noticeLock);
        program = QStandardPaths::findExecutable(gioProgram);
    }
    if (program.isEmpty())
        return std::nullopt;
    QProcess gio;
    gio.start(program, arguments);
    if (!gio.waitForFinished(10000)) {
        gio.kill();
        gio.waitForFinished(1000);
        return std::nullopt;
    }
    if (gio.exitStatus() != QProcess::NormalExit || gio.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(gio.readAllStandardOutput());
}

} // namespace

// One arrival's time: the steps it may still take before arrivalLimit has
// passed on the desktop's clock.
class MonitorUSBScanner::Arrival
{
public:
    Arrival() : m_clock(OBLClock::current()), m_deadline(m_clock->deadlineAfter(arrivalLimit)) {}

    // False (with a log line) once the arrival's time is spent.
    bool mayRun(const char* step) const
    {
        if (!m_clock->isInterrupted() && m_clock->now() < m_deadline)
            return true;
        PCLogControl::outputLog("OBLMonitor:arrival out of time, skip %s", step);
        return false;
    }
    // Seconds an adb call may take now: at most adbCallLimit, at least one.
    int adbSeconds() const
    {
        const auto left = std::chrono::ceil<std::chrono::seconds>(m_deadline - m_clock->now());
        return int(std::clamp<std::chrono::seconds::rep>(left.count(), 1, adbCallLimit.count()));
    }
    // False when the clock was interrupted (the monitor quits).
    bool pause(std::chrono::milliseconds duration) const { return m_clock->sleepFor(duration); }

private:
    std::shared_ptr<OBLClock> m_clock;
    OBLClock::TimePoint m_deadline;
};

MonitorUSBScanner::MonitorUSBScanner() : USBScanner(nullptr) {}

MonitorUSBScanner::~MonitorUSBScanner() = default;

std::shared_ptr<MonitorUSBScanner> MonitorUSBScanner::sharedMonitorUSBScanner()
{
    return OBLSingleton<MonitorUSBScanner>::instance();
}

QString MonitorUSBScanner::orbiloPath()
{
    const QString fromEnvironment = qEnvironmentVariable("OBLMONITOR_ORBILO");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString configured = OBLMonitorDefaults::objectForKey(OBLMonitorDefaults::OrbiloPath).toString();
    if (!configured.isEmpty())
        return configured;
    return OBLLayout::ofRunningProgram().programPath(QStringLiteral("orbilo"));
}

bool MonitorUSBScanner::isOBLAppRunning()
{
    // Only the program at that path counts, not any process of that name,
    // and only in this session.
    const QString program = orbiloProgram();
    return !program.isEmpty() && !MonitorSession::processesHere(program).isEmpty();
}

void MonitorUSBScanner::CallOBLApp()
{
    const QFileInfo program(orbiloPath());
    const QString canonical = orbiloProgram();
    const QList<qint64> running = canonical.isEmpty() ? QList<qint64>() : MonitorSession::processesHere(canonical);
    PCLogControl::outputLog("OBLMonitor:OBLArray count[%li]", long(running.size()));
    if (!running.isEmpty())
        return;
    if (!canonical.isEmpty()) {
        for (const qint64 pid : MonitorSession::processesElsewhere(canonical))
            PCLogControl::outputLog("OBLMonitor:an Orbilo of another session runs (pid %lld); this session gets one of its own",
                                    pid);
    }
    if (program.isAbsolute() && program.isExecutable()) {
        PCLogControl::outputLog("OBLMonitor:%s", qUtf8Printable(program.filePath()));
        if (OBLProcesses::launchDetached(program.filePath(), {}) >= 0)
            return;
    }
    PCLogControl::outputLog("OBLMonitor:Start App");
    if (OBLProcesses::launchDetached(QStringLiteral("orbilo"), {}) < 0)
        tellUser(QStringLiteral("Orbilo could not be started: %1 is not a program that runs, and no \"orbilo\" is on "
                                "the search path.")
                     .arg(program.filePath()));
}

void MonitorUSBScanner::topMost()
{
    PCLogControl::outputLog("OBLMonitor:topMost %s", qUtf8Printable(orbiloBundleIdentifier));
    const QString program = orbiloProgram();
    QString why;
    if (!MonitorWindowFront::bringToFront(program.isEmpty() ? QList<qint64>() : MonitorSession::processesHere(program),
                                          &why))
        PCLogControl::outputLog("OBLMonitor:topMost: not brought to the front: %s", qUtf8Printable(why));
}

void MonitorUSBScanner::setNotice(std::function<void(const QString&)> notice)
{
    const std::scoped_lock lock(noticeLock);
    userNotice = std::move(notice);
}

void MonitorUSBScanner::tellUser(const QString& text)
{
    PCLogControl::outputLog("OBLMonitor:%s", qUtf8Printable(text));
    std::function<void(const QString&)> notice;
    {
        const std::scoped_lock lock(noticeLock);
        notice = userNotice;
    }
    if (notice)
        notice(text);
}

void MonitorUSBScanner::setGioProgram(const QString& program)
{
    const std::scoped_lock lock(noticeLock);
    gioProgram = program.isEmpty() ? QStringLiteral("gio") : program;
}

bool MonitorUSBScanner::isMtpViewerRunning()
{
    return !MonitorSession::processesHere(QStringLiteral("gvfsd-mtp")).isEmpty();
}

void MonitorUSBScanner::CloseAFT(const QString& serialNumber)
{
    // "gio mount -l" lists a mount as "Mount(N): NAME -> mtp://ID/"; GVfs
    // makes the ID of the phone's USB names and ends it with its serial.
    const QString listing = runGio({QStringLiteral("mount"), QStringLiteral("-l")}).value_or(QString());
    static const QRegularExpression mountLine(QStringLiteral("^\\s*Mount\\(\\d+\\):.*->\\s*(mtp://\\S+)\\s*$"),
                                              QRegularExpression::MultilineOption);
    QStringList released;
    for (auto match = mountLine.globalMatch(listing); match.hasNext();) {
        const QString uri = match.next().captured(1);
        const QString id = QUrl(uri).host();
        if (serialNumber.isEmpty() || !id.endsWith(serialNumber, Qt::CaseInsensitive) || released.contains(uri))
            continue;
        const bool unmounted = runGio({QStringLiteral("mount"), QStringLiteral("--unmount"), uri}).has_value();
        PCLogControl::outputLog("OBLMonitor:CloseAFT: GVfs asked to let go of %s: %s", qUtf8Printable(uri),
                                unmounted ? "done" : "refused");
        if (unmounted)
            released.append(uri);
    }
    if (released.isEmpty())
        PCLogControl::outputLog("OBLMonitor:CloseAFT: GVfs holds no mount of %s", qUtf8Printable(serialNumber));
    const std::scoped_lock lock(m_viewerLock);
    m_releasedMounts = released;
}

void MonitorUSBScanner::CallAFT()
{
    QStringList released;
    {
        const std::scoped_lock lock(m_viewerLock);
        released.swap(m_releasedMounts);
    }
    for (const QString& uri : released) {
        const bool mounted = runGio({QStringLiteral("mount"), uri}).has_value();
        PCLogControl::outputLog("OBLMonitor:CallAFT: GVfs asked to mount %s again: %s", qUtf8Printable(uri),
                                mounted ? "done" : "refused");
    }
}

bool MonitorUSBScanner::beginMtpCommand()
{
    return !m_isMtpCommanding.exchange(true);
}

std::shared_ptr<MTPDevice> MonitorUSBScanner::m_getMTPDevice(quint32 locationID, const QString& serialNumber,
                                                             double timestamp)
{
    // Not kept in the scanner's tables: the monitor hands the phone over
    // and lets it go within the arrival.
    auto device = std::make_shared<MTPDeviceInUncacheMode>(serialNumber, locationID, timestamp);
    device->setScanner(this);
    return device;
}

QString MonitorUSBScanner::executeAdbTask(const QStringList& arguments, const QString& deviceID,
                                          int timeoutSeconds, OBLError* error)
{
    const int limit = int(adbCallLimit.count());
    const int seconds = timeoutSeconds <= 0 ? limit : std::min(timeoutSeconds, limit);
    return USBScanner::executeAdbTask(QStringList{QStringLiteral("-s"), deviceID} + arguments, seconds, error);
}

void MonitorUSBScanner::USBDeviceVanished(const QVariantMap&)
{
    PCLogControl::outputLog("OBLMonitor:USBDeviceVanished...");
}

void MonitorUSBScanner::USBDeviceDetected(const QVariantMap& arrival)
{
    if (const QString program = orbiloProgram(); !program.isEmpty()) {
        if (const QList<qint64> running = MonitorSession::processesHere(program); !running.isEmpty()) {
            // The phone is the running application's: only the log says so,
            // the user has its window.
            PCLogControl::outputLog("OBLMonitor:Orbilo runs in this session (pid %lld): the phone is left to it",
                                    running.first());
            return;
        }
    }
    const Arrival time;
    initAdbState(QStringLiteral("ReStartADBServering"), QStringLiteral("NO"));
    initAdbState(QStringLiteral("AdbExecuting"), QStringLiteral("NO"));
    PCLogControl::outputLog("OBLMonitor:USBDeviceDetected...");
    PCLogControl::outputLog("OBLMonitor:monitorInitialized:%s", yesNo(monitorInitialized()));

    const quint32 productID = arrival.value(QStringLiteral("pid")).toUInt();
    const QVariantMap entry = catalogueEntry(getDeviceXmlDict(), productID);
    if (entry.isEmpty()) {
        tellUser(QStringLiteral("The phone plugged in (product 0x%1) is not one Orbilo knows: Orbilo is not started.")
                     .arg(productID, 4, 16, QLatin1Char('0')));
        return;
    }
    const bool acmAdbOff = flag(entry.value(QStringLiteral("ACM_ADB_OFF")));
    const bool connectPort = entry.contains(QStringLiteral("connectPort"));
    const QVariantMap model = entry.value(QStringLiteral("model")).toMap();
    const bool hasModes = entry.contains(QStringLiteral("modes"));
    const QStringList modes = entry.value(QStringLiteral("modes")).toStringList();

    bool relaunch = true;
    if (modes.contains(QStringLiteral("Tud_Fastboot"))) {
        relaunch = flag(model.value(QStringLiteral("supportFOTA")));
        PCLogControl::outputLog("OBLMonitor:USBDeviceDetected:tud_fastboot:supportfota:%s", relaunch ? "yes" : "no");
    } else {
        const bool appRunning = isOBLAppRunning();
        const quint32 locationID = arrival.value(QStringLiteral("locationID")).toUInt();
        const QString serialNumber = arrival.value(QStringLiteral("serialNumber")).toString();
        const double timestamp =
            double(arrival.value(QStringLiteral("timestamp")).toDateTime().toMSecsSinceEpoch()) / 1000.0;
        const std::shared_ptr<MTPDevice> device = m_getMTPDevice(locationID, serialNumber, timestamp);
        device->setUsbDevnum(quint8(arrival.value(QStringLiteral("devnum")).toUInt()));
        const auto prepare = [&] {
            device->setSerialNumber(serialNumber);
            device->setPid(productID);
            device->setDeviceDict(entry);
        };
        const auto connect = [&] {
            const bool connected = device->connectMtp(nullptr);
            PCLogControl::outputLog("OBLMonitor:connectMtp:%s", connected ? "OK" : "NOK");
            return connected;
        };
        const auto release = [&](bool automounted) {
            device->stopFDHandler();
            device->releaseDevicePorts();
            device->disableDevice(timestamp, false);
            device->releaseDeviceHandler();
            PCLogControl::outputLog("OBLMonitor:releaseDeviceHandler");
            if (automounted) {
                PCLogControl::outputLog("automount by mtp command success.");
                std::this_thread::yield();
            }
        };

        if (!connectPort && hasModes && modes.contains(QStringLiteral("ScreenLocked"))) {
            if (appRunning) {
                PCLogControl::outputLog("OBLMonitor:ScreenLock:OBL is Launch,skip it...");
            } else if (time.mayRun("the screen-locked phone's adb command")) {
                PCLogControl::outputLog("mtp command turn on adb");
                if (!beginMtpCommand()) {
                    PCLogControl::outputLog("%s", skipText);
                } else {
                    prepare();
                    bool opened = false;
                    if (connect()) {
                        opened = device->openAdbFromMtp();
                        PCLogControl::outputLog("OBLMonitor:Automount:value[01],ret[%s]",
                                                opened ? "successed" : "failed");
                    }
                    release(false);
                    if (opened)
                        std::this_thread::yield();
                    endMtpCommand();
                }
            }
        } else if (modes.contains(QStringLiteral("MTP"))) {
            bool connected = false;
            if (!appRunning && time.mayRun("the MTP connection") && beginMtpCommand()) {
                prepare();
                connected = connect();
                if (connected) {
                    const bool online = Basilo::checkConnectiavity();
                    const bool sent = device->sendMacNetStatus(online);
                    PCLogControl::outputLog("net is [%s], send mtp ret[%s]", online ? "ok" : "bad",
                                            sent ? "success" : "fail");
                }
                endMtpCommand();
            }
            const bool supportACM = flag(model.value(QStringLiteral("supportACM")));
            bool automounted = false;
            // The automount by the vendor command, on the connection made above.
            const auto automountByMtp = [&] {
                if (!beginMtpCommand()) {
                    PCLogControl::outputLog("%s", skipText);
                    return;
                }
                if (connected) {
                    automounted = device->automountFromMtp();
                    PCLogControl::outputLog("OBLMonitor:Automount:value[03],ret[%s]",
                                            automounted ? "successed" : "failed");
                }
                endMtpCommand();
            };
            // Linux has no system version to test: the ACM road is taken
            // whenever the model supports it.
            if (acmAdbOff) {
                PCLogControl::outputLog("OBLMonitor:acm_adb_off:Send mtp Command for CDrom...");
                if (!appRunning)
                    automountByMtp();
            } else if (!supportACM) {
                PCLogControl::outputLog("OBLMonitor:Automount:Send Adb Command...");
                automountByAdb(serialNumber, time);
            } else {
                PCLogControl::outputLog(
                    "OBLMonitor:SupportAcm & SystemVersion >= 10.7,if OBL not open, use mtp automount command");
                if (!appRunning)
                    automountByMtp();
            }
            if (!appRunning)
                release(automounted);
        }
    }

    const bool openOBL = AdbRunner::readAdbState(OBLMonitorDefaults::kOpenOBL).toBool();
    PCLogControl::outputLog("OBLMonitor:Relaunch is:%s", openOBL ? "ON" : "OFF");
    if (relaunch && openOBL)
        CallOBLApp();
    else if (!openOBL)
        tellUser(QStringLiteral("Orbilo is not started: opening Orbilo when a phone connects is turned off in its "
                                "settings."));
    else
        tellUser(QStringLiteral("The phone is in its bootloader and its model takes no firmware update: Orbilo is not "
                                "started."));
    if (!openOBL && !isOBLAppRunning() && isMtpViewerRunning()) {
        CloseAFT(arrival.value(QStringLiteral("serialNumber")).toString());
        CallAFT();
        PCLogControl::outputLog("relaunch aft ok.");
    }
    if (openOBL && productID != noTopMostProductID)
        topMost();
}

void MonitorUSBScanner::automountByAdb(const QString& serialNumber, const Arrival& time)
{
    QString output;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!time.mayRun("the build type query"))
            break;
        output = executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("ro.build.type.os")},
                                serialNumber, time.adbSeconds(), nullptr);
        if (!AdbRunner::isDeviceNotFound(output))
            break;
        killADBProcess();
        if (!time.pause(std::chrono::milliseconds(500)))
            break;
    }
    PCLogControl::outputLog("OBLMonitor:ruvStr:%s", qUtf8Printable(output));
    if (output.toLower().contains(QLatin1String("ruv")))
        setDeviceRuv(true);

    QString bootCompleted;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!time.mayRun("the boot wait"))
            break;
        bootCompleted = executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"),
                                        QStringLiteral("sys.boot_completed")},
                                       serialNumber, time.adbSeconds(), nullptr)
                            .trimmed();
        if (bootCompleted == QLatin1String("1")) {
            PCLogControl::outputLog("adb status ok.");
            break;
        }
        if (!time.pause(std::chrono::seconds(1)))
            break;
    }
    if (!time.mayRun("the automount broadcast"))
        return;
    executeAdbTask({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"), QStringLiteral("-a"),
                    QStringLiteral("com.zelto.action.usb.automount"), QStringLiteral("--ei"), QStringLiteral("Enable"),
                    QStringLiteral("1")},
                   serialNumber, time.adbSeconds(), nullptr);
    PCLogControl::outputLog("OBLMonitor:Automount:%s", qUtf8Printable(bootCompleted));
}
