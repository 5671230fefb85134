#pragma once
// The single main view controller: the content of the main window, the
// device delegate of the device manager, told of a wake from sleep.
#include "OBLViewController.h"
#include "PCDeviceDelegate.h"

#include <atomic>
#include <memory>
#include <thread>

class QVMainViewController : public OBLViewController, public PCDeviceDelegate
{
    Q_OBJECT
public:
    QVMainViewController();
    // Joins the device-monitor thread.
    ~QVMainViewController() override;

    // Main thread.
    static std::shared_ptr<QVMainViewController> sharedQVMainViewController();

    // Whether loading the view starts watching for phones (on by default).
    // Watching restarts the server of the debug bridge the adb-path setting
    // names: tests that load the view in their own process either point that
    // setting at a fake adb or switch watching off.
    static void setMonitorsDevicesOnLoad(bool value);
    static bool monitorsDevicesOnLoad();

    // Main thread: the computer woke from sleep.
    virtual void systemWillWake();
    // Applies the view-path manager's current path to the panes; false when
    // there is no current path or a pane refuses it.
    bool setViewPath() override;
    // A new UUID text (the identifier of a dialog).
    static QString createUUID();

    // The device manager's messages, on the main thread.
    bool answers(Method method) const override;
    void deviceConnectRefused(const OBLError& error) override;
    void deviceMounted(const PCSyncDevicePtr& phone) override;
    void deviceVanished(const PCSyncDevicePtr& phone) override;

protected:
    void viewDidLoad() override;

private:
    std::thread m_deviceMonitorThread;
};
