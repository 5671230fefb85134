#pragma once
// The state of the phone shown on the Home page, from the main view's load
// until the process ends (so it outlives the Home summary page, which is its
// delegate while it exists): what the main view controller learns of the
// connected phone (its model name, whether it is a carrier phone, its home
// information), the last firmware status, the two firmware windows of
// carrier phones with their progress, whether a phone is being flashed, and
// per phone whether the upgrade prompt was shown since its last mount.
//
// Main thread, except the progress notification, which firmware workers
// post and which is moved to the main thread while they wait.
#include "FOTAManager.h"
#include "OBLNotificationCenter.h"
#include "QVRepairViewController.h"
#include "QVUpgradeViewController.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

// The Home summary page. Every call is optional: the defaults do nothing.
class SummaryDelegate
{
public:
    virtual ~SummaryDelegate() = default;
    virtual void firstDetected(const QVariantMap& data) { (void)data; }
    virtual void devicePlugged(const QVariantMap& homeInfo) { (void)homeInfo; }
    virtual void deviceMounted() {}
    virtual void deviceUnPlugged() {}
    virtual void deviceConnectRefuse() {}
    // True when the delegate took the status; false (the default) has the
    // summary state refresh the shown firmware windows itself.
    virtual bool fotaStatusChange(const QVariantList& statusInfo)
    {
        (void)statusInfo;
        return false;
    }
};

class QVSummaryInfo : public FOTAManagerDelegate,
                      public QVUpgradeViewControllerDeleagte,
                      public QVRepairViewControllerDeleagte
{
public:
    // Main thread: observes the two firmware notifications and makes both
    // windows.
    QVSummaryInfo();
    ~QVSummaryInfo() override;

    static std::shared_ptr<QVSummaryInfo> sharedQVSummaryInfo();

    // ---- what the main view controller reports ----
    // The name and carrier flag, together.
    void setFirshShow(const QString& modelName, bool wq);
    void firstDetect(const QVariantMap& data);
    // Ignored before a detection (no deviceName); a phone in a flashing mode
    // counts as mounted at once.
    void devicePlugged(const QVariantMap& homeInfo);
    // Re-arms the upgrade prompt of the phone.
    void deviceMounted();
    // Clear the name, the carrier flag and the firmware status.
    void deviceUnPlugged();
    void deviceConnectRefuse();
    // The shown windows follow the phone plugged in or out.
    void refreshViewByPlugIn();
    void refreshViewByPlugOut();

    // ---- questions ----
    // YES once per phone after each mount, NO after that; YES without a
    // serial number in the home information.
    bool canShowWin();
    // True while the repair or the upgrade window flashes a phone.
    bool deviceIsFlashing() const;

    // ---- firmware ----
    // Delivers the stored status again to a delegate that takes it.
    void fotaCheck();
    // The status notification's work: stores the status; a change reaches
    // the delegate, or the shown windows when the delegate does not take it.
    void fotaStatusChange(const QVariantList& statusInfo);
    // The shown windows' refresh for a status array.
    void fotaStatusChangeOut(const QVariantList& statusInfo);
    // Any thread: the progress notification's work, on the main thread
    // while the caller waits.
    void refreshProgress(const QVariantMap& progress);
    void refershProgress_Main(const QVariantMap& progress);
    // A check-in of the carrier phones (the argument is not consulted); the
    // caller (the summary state itself when null) becomes the FOTA
    // manager's delegate.
    void checkVerson(bool workMode, FOTAManagerDelegate* caller = nullptr);
    // A fresh upgrade window, shown modally, the summary state its delegate.
    void showUpdateWindow();
    // The page went: the summary state becomes the windows' delegate.
    void resetDelegate();

    // As the windows' delegate: closes the window.
    void closeUpgradeVC(QVUpgradeViewController& window) override;
    void closeRepairVC(QVRepairViewController& window) override;

    // As the FOTA manager's delegate: progress into both windows, the
    // questions to the window shown.
    void downloadProgress(const QString& serialNumber, unsigned progress) override;
    void flashProgress(const QString& serialNumber, unsigned progress) override;
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override;
    bool canGoOnWithError(const QString& serialNumber, int error) override;

    // ---- accessors ----
    SummaryDelegate* delegate() const { return m_delegate; }
    void setDelegate(SummaryDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<QVUpgradeViewController> upgradeVC() const { return m_upgradeVC; }
    void setUpgradeVC(std::shared_ptr<QVUpgradeViewController> window) { m_upgradeVC = std::move(window); }
    std::shared_ptr<QVRepairViewController> repairVC() const { return m_repairVC; }
    void setRepairVC(std::shared_ptr<QVRepairViewController> window) { m_repairVC = std::move(window); }
    // Element 0 the serial number, element 1 the status; empty when none.
    QVariantList fotaStatusInfo() const { return m_fotaStatusInfo; }
    void setFotaStatusInfo(const QVariantList& statusInfo) { m_fotaStatusInfo = statusInfo; }
    QVariantMap homeInfo() const;
    void setHomeInfo(const QVariantMap& homeInfo);
    // The detected phone's model name; empty means no phone.
    QString deviceName() const;
    void setDeviceName(const QString& name);
    bool isWQ() const;
    void setIsWQ(bool wq);
    // Serial number to "1" (the prompt was shown since the last mount) or "0".
    QVariantMap dicShowWin() const;

    // Every report of the main view controller above, as "name" or
    // "name(detail)", in order (what tests and the Home page read).
    QStringList calls() const;

    // The user default holding the date of the last weekly firmware check,
    // written on the first plug-in.
    static inline const QString checkDeviceVersionKey = QStringLiteral("kCheckDeviceVersionForDevice");
    // The window keys the firmware windows are registered under.
    static inline const QString upgradeWindowKey = QStringLiteral("upgradeVC");
    static inline const QString repairWindowKey = QStringLiteral("repairVC");

private:
    void note(const QString& call);
    // deviceMounted's work, also for a phone plugged in a flashing mode.
    void mounted();
    void clearPhone();
    void refreshForPlug(QVFOTAWindowViewController& window, const QString& serialNumber, bool pluggedIn);

    SummaryDelegate* m_delegate = nullptr;
    std::shared_ptr<QVUpgradeViewController> m_upgradeVC;
    std::shared_ptr<QVRepairViewController> m_repairVC;
    QVariantList m_fotaStatusInfo;

    mutable std::mutex m_nameMutex; // deviceName and isWQ, written together
    QString m_deviceName;
    bool m_isWQ = false;

    mutable std::mutex m_showWinMutex;
    QVariantMap m_dicShowWin;

    mutable std::mutex m_mutex; // homeInfo and the calls
    QVariantMap m_homeInfo;
    QStringList m_calls;

    OBLNotificationCenter::ObserverId m_statusObserver = 0;
    OBLNotificationCenter::ObserverId m_progressObserver = 0;
};
