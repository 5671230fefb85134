#pragma once
// The monitor program's application delegate: its start-up (logging, the
// status item, monitoring, the launch agent, the notifications of the
// desktop application), its termination, and the relaunch of the desktop
// application that the application asks for.
//
// The desktop application is ended in order: asked to quit (SIGTERM), and
// only killed when it is still there after relaunchLimit on the desktop's
// clock, so that a backup or a firmware flash in progress can finish its
// step. Only the user's own process of the exact program is touched. The
// wait runs on a thread of the delegate's own, not on the main thread.
#include "OBLDistributedNotificationCenter.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

class QMenu;
class QSystemTrayIcon;

// Notifications of the desktop application.
namespace OBLMonitorNotifications {
inline const QString relaunchOBLAppFromOBL = QStringLiteral("relaunchOBLAppFromOBL");
inline const QString relaunchOBLWhenDeviceContented = QStringLiteral("relaunchOBLWhenDeviceContented");
} // namespace OBLMonitorNotifications

class AppDelegate
{
public:
    static constexpr std::chrono::seconds relaunchLimit{30};
    static const QString bundleIdentifier; // "com.pavex.OBLMonitor"

    // center: where the desktop application's notifications come from
    // (null: the session bus's).
    explicit AppDelegate(std::shared_ptr<OBLDistributedNotificationCenter> center = {});
    // Stops observing and waits for a relaunch in progress.
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Start-up: logging, the status item (when there is a tray), monitoring,
    // the launch agent, the notifications.
    void awakeFromNib();
    void applicationWillTerminate();

    void initLog();
    // "LaunchApp".
    void callApp();

    // The XDG autostart entry that starts the monitor at login: written (to
    // a temporary name, then renamed) only when its content differs.
    static QString launchAgentPath();
    static QByteArray launchAgentContent(const QString& executablePath);
    void installDaemon();
    void unInstallDaemon();

    void relaunchOBLApp();
    void relaunchOBLWhenDeviceContented(const QString& object);
    // Ends the user's own processes of the program (SIGTERM, then SIGKILL
    // after relaunchLimit); always true.
    static bool killProcess(const QString& program);

    // Whether a relaunch is under way (for tests).
    bool isRelaunching() const { return m_relaunching; }
    // Waits until the relaunch under way (if any) has finished.
    void waitForRelaunch();
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }

private:
    std::shared_ptr<OBLDistributedNotificationCenter> m_center;
    QList<OBLDistributedNotificationCenter::ObserverId> m_observers;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::mutex m_relaunchLock;
    std::thread m_relaunch;
    std::atomic<bool> m_relaunching{false};
};
