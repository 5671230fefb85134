#pragma once
// The Home summary page. Without a phone: a panel saying so, its notes, a
// link to the local help and the open-on-connect check box (the desktop's
// half of the USB monitor's launch setting). With a phone: its model name
// and connection state, its versions, software number and last
// synchronisation, a bar of its current storage and, for carrier phones,
// the carrier assistant panel with Upgrade and Repair and the automatic
// software-update check box.
//
// The page is the summary state's delegate while it exists: connection
// events and firmware status changes reach it through QVSummaryInfo, on the
// main thread. The firmware manager's callbacks come from its worker and
// hop here, waiting for the answer; the main thread never waits for them.
#include "FOTAManager.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "QVRepairViewController.h"
#include "QVSummaryInfo.h"
#include "QVUpgradeViewController.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class PCCheckBox_LineBreak;
class PCGenerallyButton;
class PCLinkButton;
class PCProgressIndicator;
class QLabel;
class QScrollArea;

class QVHomeSummaryViewController : public OBLViewController,
                                    public SummaryDelegate,
                                    public FOTAManagerDelegate,
                                    public QVUpgradeViewControllerDeleagte,
                                    public QVRepairViewControllerDeleagte
{
    Q_OBJECT
public:
    // Main thread: the summary state's delegate and its windows' from now on.
    explicit QVHomeSummaryViewController(QObject* parent = nullptr);
    ~QVHomeSummaryViewController() override;

    // The phone summary state's calls.
    void firstDetected(const QVariantMap& data) override;
    void devicePlugged(const QVariantMap& homeInfo) override;
    void deviceMounted() override;
    void deviceUnPlugged() override;
    void deviceConnectRefuse() override;
    // Takes every status: the shown windows, the Upgrade button and the
    // prompt that an upgrade is available.
    bool fotaStatusChange(const QVariantList& status) override;
    void firstShowWq(const QVariantMap&) {}

    // The firmware manager's calls once the page started a check; any
    // thread, answered on the main thread while the caller waits.
    void downloadProgress(const QString& serialNumber, unsigned progress) override;
    void flashProgress(const QString& serialNumber, unsigned progress) override;
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override;
    bool canGoOnWithError(const QString& serialNumber, int error) override;
    // Main thread: the progress into each firmware window.
    void refershProgress(const QVariantMap& progress);

    // The firmware windows, opened afresh and shown modally.
    void showUpdateWindow();
    void showRepairWindow();
    // A check-in of the carrier phone, the page the manager's delegate;
    // nothing for other phones. The argument is not consulted.
    void checkVerson(bool workMode);
    void closeUpgradeVC(QVUpgradeViewController& window) override;
    void closeRepairVC(QVRepairViewController& window) override;

    void showNoPhone();
    void showHasPhone();
    void setInfomation(const QVariantMap& homeInfo);
    void setStorageUI();
    void showWequoraWirelessView(bool show, bool pluggedAndUnplugged, bool autoCheck);
    void enableUpgrade(bool enable);
    void viewResize();

    // The stored last synchronisation of the current phone as the page shows
    // it; a text of another language's "never synchronised" is rewritten in
    // ours first.
    QString changeLastSyncDateToLocalizable();
    void setLastSyncDate(const QString& serialNumber);

    // "%.2fGB" above 1024 megabytes, else "%.0fMB".
    static QString storageText(double megabytes);

    // Actions.
    void ckbOpen_Click();
    void ckbDiaplayUpgradeRepair_Click();
    void learnMoreAction();
    void updateAction();
    void repairAction();
    // Posts the notification named by "notification" with no object.
    void postNotification(const QVariantMap& info);

    // The flags the page keeps for one connection.
    bool isShowWQW() const { return m_isShowWQW; }
    bool autoCheckUpgradeRepairFlag() const { return m_autoCheckUpgradeRepairFlag; }
    bool alreadyShow() const { return m_alreadyShow; }
    bool isFotaWindowClose() const { return m_isFotaWindowClose; }

    // Outlets.
    QScrollArea* scHasPhoneView() const { return m_scHasPhoneView; }
    QScrollArea* scNoPhoneView() const { return m_scNoPhoneView; }
    QWidget* phoneViewInfo() const { return m_phoneViewInfo; }
    QWidget* phoneViewStorage() const { return m_phoneViewStorage; }
    QWidget* openView() const { return m_openView; }
    QWidget* nophoneView() const { return m_nophoneView; }
    QWidget* wequoraWirelessView() const { return m_wequoraWirelessView; }
    QLabel* phoneWQTitle() const { return m_phoneWQTitle; }
    QLabel* phoneWQDes() const { return m_phoneWQDes; }
    QLabel* phoneDeviceName() const { return m_phoneDeviceName; }
    QLabel* phoneDeviceState() const { return m_phoneDeviceState; }
    QLabel* phoneAndroidVersion() const { return m_phoneAndroidVersion; }
    QLabel* phoneVeldraVersion() const { return m_phoneVeldraVersion; }
    QLabel* phoneSoftwareNumber() const { return m_phoneSoftwareNumber; }
    QLabel* phoneLastSync() const { return m_phoneLastSync; }
    QLabel* phoneUseStorage() const { return m_phoneUseStorage; }
    QLabel* phoneTotalStorage() const { return m_phoneTotalStorage; }
    QLabel* noPhoneTitle() const { return m_noPhoneTitle; }
    QLabel* noPhoneDes() const { return m_noPhoneDes; }
    PCGenerallyButton* updateButn() const { return m_updateButn; }
    PCGenerallyButton* repairButn() const { return m_repairButn; }
    PCLinkButton* learnMoreBtn() const { return m_learnMoreBtn; }
    PCCheckBox_LineBreak* noPhoneCkbOpen() const { return m_noPhoneCkbOpen; }
    PCCheckBox_LineBreak* displayUpgradeRepairCkb() const { return m_displayUpgradeRepairCkb; }
    PCProgressIndicator* progressIndicator() const { return m_progressIndicator; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshedLastSyncDate(const OBLNotification& notification);
    void refreshView();
    void deviceUnPluggedWhenFlash();
    void loadingState();
    // Whether a firmware window is on screen.
    bool firmwareWindowShown() const;

    QScrollArea* m_scHasPhoneView = nullptr;
    QScrollArea* m_scNoPhoneView = nullptr;
    QWidget* m_phoneViewInfo = nullptr;
    QWidget* m_phoneViewStorage = nullptr;
    QWidget* m_openView = nullptr;
    QWidget* m_nophoneView = nullptr;
    QWidget* m_wequoraWirelessView = nullptr;
    QLabel* m_phoneWQTitle = nullptr;
    QLabel* m_phoneWQDes = nullptr;
    QLabel* m_phoneDeviceName = nullptr;
    QLabel* m_phoneDeviceState = nullptr;
    QLabel* m_phoneAndroidVersionTitle = nullptr;
    QLabel* m_phoneAndroidVersion = nullptr;
    QLabel* m_phoneVeldraVersionTitle = nullptr;
    QLabel* m_phoneVeldraVersion = nullptr;
    QLabel* m_phoneSoftwareNumberTitle = nullptr;
    QLabel* m_phoneSoftwareNumber = nullptr;
    QLabel* m_phoneLastSyncTitle = nullptr;
    QLabel* m_phoneLastSync = nullptr;
    QLabel* m_phoneStorageTitle = nullptr;
    QLabel* m_phoneUseStorage = nullptr;
    QLabel* m_phoneTotalStorage = nullptr;
    QLabel* m_noPhoneTitle = nullptr;
    QLabel* m_noPhoneDes = nullptr;
    QLabel* m_noPhoneSetDes = nullptr;
    QLabel* m_noPhoneNotes[3] = {};
    PCGenerallyButton* m_updateButn = nullptr;
    PCGenerallyButton* m_repairButn = nullptr;
    PCLinkButton* m_learnMoreBtn = nullptr;
    PCCheckBox_LineBreak* m_noPhoneCkbOpen = nullptr;
    PCCheckBox_LineBreak* m_displayUpgradeRepairCkb = nullptr;
    PCProgressIndicator* m_progressIndicator = nullptr;

    bool m_isShowWQW = false;
    bool m_autoCheckUpgradeRepairFlag = false;
    bool m_alreadyShow = false;
    bool m_isFotaWindowClose = false;

    QList<OBLNotificationCenter::ObserverId> m_observers;
    OBLMainThreadHops m_hops;
};
