#pragma once
// The phone summary child page of the older window's Home page: one of three
// panels (no phone, connecting with the detected model, the phone's details
// with its versions and last sync), beside them the carrier assistant with
// Upgrade and Repair for carrier phones, and the check box that has the USB
// monitor open the application whenever a phone connects.
//
// Upgrade and Repair do not open the firmware windows: they post
// PC_NOTIFICATION_SHOW_UPGRADEWINDOW and PC_NOTIFICATION_SHOW_REPAIRWINDOW,
// which the window answers. Main thread, but for those two actions.
#include "PCMediaViewController.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class PCCheckBox;
class PCStdButton;
class QLabel;

class PCSummaryViewController : public PCMediaViewController, public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    PCSummaryViewController();
    ~PCSummaryViewController() override;

    const QVariantMap& deviceDetectedInfo() const { return m_deviceDetectedInfo; }
    void setDeviceDetectedInfo(QVariantMap info) { m_deviceDetectedInfo = std::move(info); }
    // An empty map clears it.
    const QVariantMap& deviceInfo() const { return m_deviceInfo; }
    virtual void setDeviceInfo(QVariantMap info);
    bool isFlashRefersh() const { return m_isFlashRefersh; }
    void setIsFlashRefersh(bool value) { m_isFlashRefersh = value; }

    void activate() override;
    // Shows or hides the carrier assistant, enables or disables its buttons
    // and, outside a plug event, starts a firmware check of the carrier
    // phone.
    virtual void showWequoraWirelessView(bool carrier, bool pluggedAndUnplugged);
    bool isWequoraWirelessViewShown() const;
    // Upgrade follows the flag, Repair the network.
    virtual void enableUpgrade(bool enable);
    bool isUpgradeEnabled() const;
    bool isRepairEnabled() const;

    // Actions; the two window requests may come from any thread.
    void updateAction();
    void repairAction();
    void postNotification(const QVariantMap& info);
    void openOBLAction(int state);

    // Lays out the details rows; a RUV phone shows only its software number
    // and last sync, in the places of the first two rows.
    void adjustFrame();
    // The stored last sync of the current carrier phone; a stored "never
    // synchronised" of another of the user's languages is rewritten in ours.
    QString changeLastSyncDateToLocalizable();

    // Outlets.
    QLabel* deviceIconImage() const { return m_deviceIconImage; }
    QWidget* backgroundView() const { return m_backgroundView; }
    PCCheckBox* openOBL() const { return m_openOBL; }
    QWidget* wequoraWirelessView() const { return m_wequoraWirelessView; }
    QLabel* assistantTitle() const { return m_assistantTitle; }
    QLabel* assistantDiscription() const { return m_assistantDiscription; }
    PCStdButton* updateButn() const { return m_updateButn; }
    PCStdButton* repairButn() const { return m_repairButn; }
    QWidget* nodeviceView() const { return m_nodeviceView; }
    QLabel* deviceTitle() const { return m_deviceTitle; }
    QLabel* discriptionField() const { return m_discriptionField; }
    QWidget* deviceView() const { return m_deviceView; }
    QLabel* deviceName() const { return m_deviceName; }
    QLabel* androidVerson() const { return m_androidVerson; }
    QLabel* androidVersonNumber() const { return m_androidVersonNumber; }
    QLabel* zeltoVeldraVerson() const { return m_zeltoVeldraVerson; }
    QLabel* zeltoVeldraVersonNumber() const { return m_zeltoVeldraVersonNumber; }
    QLabel* softwareVerson() const { return m_softwareVerson; }
    QLabel* softwareVersonNumber() const { return m_softwareVersonNumber; }
    QLabel* lastSyncedField() const { return m_lastSyncedField; }
    QLabel* syncDate() const { return m_syncDate; }
    QWidget* connectView() const { return m_connectView; }
    QLabel* connectDeviceName() const { return m_connectDeviceName; }
    QLabel* connectField() const { return m_connectField; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    void refreshedLastSyncDate(const QString& serialNumber);
    void refreshView(bool flashing);
    void showPanel(QWidget* panel);

    QLabel* m_deviceIconImage = nullptr;
    QWidget* m_backgroundView = nullptr;
    PCCheckBox* m_openOBL = nullptr;
    QWidget* m_wequoraWirelessView = nullptr;
    QLabel* m_assistantTitle = nullptr;
    QLabel* m_assistantDiscription = nullptr;
    PCStdButton* m_updateButn = nullptr;
    PCStdButton* m_repairButn = nullptr;
    QWidget* m_nodeviceView = nullptr;
    QLabel* m_deviceTitle = nullptr;
    QLabel* m_discriptionField = nullptr;
    QWidget* m_deviceView = nullptr;
    QLabel* m_deviceName = nullptr;
    QLabel* m_androidVerson = nullptr;
    QLabel* m_androidVersonNumber = nullptr;
    QLabel* m_zeltoVeldraVerson = nullptr;
    QLabel* m_zeltoVeldraVersonNumber = nullptr;
    QLabel* m_softwareVerson = nullptr;
    QLabel* m_softwareVersonNumber = nullptr;
    QLabel* m_lastSyncedField = nullptr;
    QLabel* m_syncDate = nullptr;
    // The places of the first two details rows, as laid out at load.
    qreal m_firstRowY = 0;
    qreal m_secondRowY = 0;
    QWidget* m_connectView = nullptr;
    QLabel* m_connectDeviceName = nullptr;
    QLabel* m_connectField = nullptr;

    QVariantMap m_deviceInfo;
    bool m_isFlashRefersh = false;
    QVariantMap m_deviceDetectedInfo;
    // Until the view is made, the buttons' states the window sets.
    bool m_upgradeEnabled = false;
    bool m_repairEnabled = false;
    bool m_wequoraWirelessViewShown = false;
    QList<quint64> m_observers;
};
