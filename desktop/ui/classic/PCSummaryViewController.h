#pragma once
// The phone summary child page of the older window's Home page. Its upgrade
// and repair buttons post PC_NOTIFICATION_SHOW_UPGRADEWINDOW and
// PC_NOTIFICATION_SHOW_REPAIRWINDOW.
#include "PCMediaViewController.h"

#include <QVariantMap>

class PCSummaryViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCSummaryViewController();
    ~PCSummaryViewController() override;

    const QVariantMap& deviceDetectedInfo() const { return m_deviceDetectedInfo; }
    void setDeviceDetectedInfo(QVariantMap info) { m_deviceDetectedInfo = std::move(info); }
    // An empty map clears it.
    const QVariantMap& deviceInfo() const { return m_deviceInfo; }
    virtual void setDeviceInfo(QVariantMap info) { m_deviceInfo = std::move(info); }
    // Shows or hides the carrier assistant view and the upgrade and repair
    // buttons.
    virtual void showWequoraWirelessView(bool carrier, bool pluggedAndUnplugged);
    bool isWequoraWirelessViewShown() const { return m_wequoraWirelessViewShown; }
    // Enables the upgrade button, and the repair button when the network is
    // reachable.
    virtual void enableUpgrade(bool enable);
    bool isUpgradeEnabled() const { return m_upgradeEnabled; }
    bool isRepairEnabled() const { return m_repairEnabled; }

private:
    QVariantMap m_deviceDetectedInfo;
    QVariantMap m_deviceInfo;
    bool m_wequoraWirelessViewShown = false;
    bool m_upgradeEnabled = false;
    bool m_repairEnabled = false;
};
