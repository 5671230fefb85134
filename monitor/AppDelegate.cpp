#include "AppDelegate.h"

#include "MonitorSession.h"
#include "MonitorUSBScanner.h"
#include "OBLMonitorDefaults.h"

#include "OBLLayout.h"
#include "OBLProcesses.h"
#include "PCLogControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace {

// The status menu's texts by key.
QString localized(const char* key)
{
    if (qstrcmp(key, "LaunchApp") == 0)
        return QStringLiteral("Open Orbilo");
    if (qstrcmp(key, "Quit") == 0)
        return QStringLiteral("Quit");
    return {};
}

// "icon5": a phone's outline, drawn so that no artwork file is needed.
QIcon statusIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    painter.drawRoundedRect(QRectF(6, 2, 10, 18), 2, 2);
    painter.drawPoint(QPointF(11, 17));
    return QIcon(pixmap);
}

// An Exec argument as desktop entries quote it, then with
// the string value's own escape of the backslash.
QString execArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

// A desktop entry's string value (TryExec's): the escapes of the format, no
// quoting.
QString tryExecValue(const QString& path)
{
    QString value;
    for (const QChar c : path) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

} // namespace

const QString AppDelegate::bundleIdentifier = QStringLiteral("com.pavex.OBLMonitor");

AppDelegate::AppDelegate(std::shared_ptr<OBLDistributedNotificationCenter> center)
    : m_center(center ? std::move(center) : OBLDistributedNotificationCenter::defaultCenter())
{
}

AppDelegate::~AppDelegate()
{
    MonitorUSBScanner::setNotice({});
    for (const auto id : m_observers)
        m_center->removeObserver(id);
    waitForRelaunch();
}

void AppDelegate::awakeFromNib()
{
    initLog();
    PCLogControl::outputLog("Monitor Launch");
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_statusMenu = std::make_unique<QMenu>();
        m_statusMenu->addAction(localized("LaunchApp"), [this] { callApp(); });
        m_statusMenu->addAction(localized("Quit"), [] { QCoreApplication::quit(); });
        m_statusItem = std::make_unique<QSystemTrayIcon>(statusIcon());
        m_statusItem->setContextMenu(m_statusMenu.get());
        m_statusItem->setToolTip(QStringLiteral("OBLMonitor"));
        m_statusItem->show();
        // Why Orbilo was not started reaches the user as the status item's
        // message; the arrival that knows it runs on the device queue.
        MonitorUSBScanner::setNotice([item = QPointer<QSystemTrayIcon>(m_statusItem.get())](const QString& text) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [item, text] {
                    if (item)
                        item->showMessage(QStringLiteral("OBLMonitor"), text, QSystemTrayIcon::Information);
                },
                Qt::QueuedConnection);
        });
    } else {
        PCLogControl::outputLog("OBLMonitor:no system tray, no status item");
    }
    MonitorUSBScanner::sharedMonitorUSBScanner()->startMonitoring(false);
    installDaemon();
    m_observers = {
        m_center->addObserver(OBLMonitorNotifications::relaunchOBLAppFromOBL, [this](const QString&, const QString&) { relaunchOBLApp(); }),
        m_center->addObserver(OBLMonitorNotifications::relaunchOBLWhenDeviceContented,
                              [this](const QString&, const QString& object) {
                                  relaunchOBLWhenDeviceContented(object);
                              }),
    };
}

void AppDelegate::applicationWillTerminate()
{
    PCLogControl::outputLog("OBLMonitor:Application Close!");
    MonitorUSBScanner::sharedMonitorUSBScanner()->stopMonitoring(false);
}

void AppDelegate::initLog()
{
    // The desktop application's information list (in the bundle of its
    // program's layout) governs the monitor's log too; without it the
    // monitor stays silent.
    const QFileInfo program(MonitorUSBScanner::orbiloPath());
    if (!program.isAbsolute())
        return;
    const QString bundle = OBLLayout::around(program.filePath()).bundleFolder();
    if (QFileInfo::exists(QDir(bundle).filePath(QStringLiteral("Info.json"))))
        PCLogControl::initLogControlWithBundle(bundle);
}

void AppDelegate::callApp()
{
    MonitorUSBScanner::CallOBLApp();
}

QString AppDelegate::launchAgentPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + bundleIdentifier + QStringLiteral(".desktop");
}

QByteArray AppDelegate::launchAgentContent(const QString& executablePath)
{
    const QString content = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=OBLMonitor\n"
                                           "Comment=Prepares a plugged-in Zelto phone while Orbilo is closed\n"
                                           "Exec=%1 -runMode autoLaunched\n"
                                           // Once the monitor is removed, the entry starts nothing.
                                           "TryExec=%2\n"
                                           "NoDisplay=true\n"
                                           "Terminal=false\n")
                                .arg(execArgument(executablePath), tryExecValue(executablePath));
    return content.toUtf8();
}

void AppDelegate::installDaemon()
{
    const QString path = launchAgentPath();
    const QByteArray content = launchAgentContent(QCoreApplication::applicationFilePath());
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        PCLogControl::outputLog("OBLMonitor:can not write %s", qUtf8Printable(path));
}

void AppDelegate::unInstallDaemon()
{
    QFile::remove(launchAgentPath());
}

void AppDelegate::relaunchOBLApp()
{
    if (!OBLMonitorDefaults::contains(OBLMonitorDefaults::kOpenOBL)) {
        PCLogControl::outputLog("relaunchOBLApp, kOpenOBL is null, set default is ON");
        OBLMonitorDefaults::setObject(OBLMonitorDefaults::kOpenOBL, true);
    }
    if (!OBLMonitorDefaults::objectForKey(OBLMonitorDefaults::kOpenOBL).toBool())
        return;
    const std::scoped_lock lock(m_relaunchLock);
    if (m_relaunching.exchange(true)) {
        PCLogControl::outputLog("relaunchOBLApp: a relaunch is under way, skip it...");
        return;
    }
    PCLogControl::outputLog("-----------> relaunchOBLApp");
    if (m_relaunch.joinable())
        m_relaunch.join();
    m_relaunch = std::thread([this] {
        killProcess(MonitorUSBScanner::orbiloPath());
        MonitorUSBScanner::CallOBLApp();
        m_relaunching = false;
    });
}

void AppDelegate::waitForRelaunch()
{
    std::thread relaunch;
    {
        const std::scoped_lock lock(m_relaunchLock);
        relaunch = std::move(m_relaunch);
    }
    if (relaunch.joinable())
        relaunch.join();
}

void AppDelegate::relaunchOBLWhenDeviceContented(const QString& object)
{
    OBLMonitorDefaults::setObject(OBLMonitorDefaults::kOpenOBL, object == QLatin1String("1"));
}

bool AppDelegate::killProcess(const QString& program)
{
    const QFileInfo file(program);
    if (program.isEmpty() || !file.isAbsolute() || !file.exists())
        return true;
    // Only this session's: an Orbilo of another login or profile of the
    // same user is not this monitor's to end.
    const QString canonical = file.canonicalFilePath();
    const QList<qint64> running = MonitorSession::processesHere(canonical);
    if (running.isEmpty())
        return true;
    PCLogControl::outputLog("OBLMonitor:asking %s to quit", qUtf8Printable(canonical));
    for (const qint64 pid : running)
        OBLProcesses::terminate(pid, relaunchLimit);
    return true;
}
