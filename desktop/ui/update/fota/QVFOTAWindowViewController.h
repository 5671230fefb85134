#pragma once
// What the upgrade and repair windows share: the table of carrier phones
// from the FOTA device registry with the key phone first, the connection
// picture and its notice, the progress of the running download or flash,
// the Upgrade (or Repair), Delete and Close buttons, and the answers to the
// FOTA manager's questions while a job runs. The repair window differs only
// by its FOTAWindowTraits.
//
// The Home area makes a window and shows it (runModal) through the
// application's window registry, or through the presenter under its
// presenterKey in tests; it relays the engine's events to the shown window.
// Unlike the backup windows it stays when the phone goes: a flash takes the
// phone away and back. Everything runs on the main thread.
#include "FOTAManager.h"
#include "FOTAWindowRules.h"
#include "QVWindowViewController.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class FOTADeviceTableModel;
class QDialog;
class QItemSelectionModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The controls' state as the window last set it; the widgets follow it.
struct FOTAWindowControls
{
    bool actionEnabled = false;
    bool actionOn = false;
    bool actionVisible = true;
    bool deleteEnabled = false;
    bool closeEnabled = true;
    bool progressVisible = false;
    int progressValue = 1;
    QString percentText = QStringLiteral("1%");
    QString progressText;
    // "pc-phone-connected" or "pc-phone-disconnected".
    QString connectionPicture;
    // "phoneImage", "phoneImage_new" or the connected phone's own picture.
    QString phonePicture;
    QString notice;
    int noticeHeight = 17;
};

class QVFOTAWindowViewController : public QVWindowViewController, public FOTAManagerDelegate
{
    Q_OBJECT
public:
    ~QVFOTAWindowViewController() override;

    // Shows the window modally, replacing the one registered under
    // oldWindowUUID; answers once it closed.
    static int runModal(const std::shared_ptr<QVFOTAWindowViewController>& self, const QString& oldWindowUUID);

    // What the windows ask of the world outside the engine; tests replace
    // them. Network: PCMainWindow::hasConnectivity. Vanished: the main view
    // controller hears that the flashed phone went.
    static void setConnectivityCheck(std::function<bool()> check);
    static void setPhoneVanishedHandler(std::function<void()> handler);
    static bool hasConnectivity();
    // The window keys of the outcome boxes the firmware windows show now: a
    // flashed phone comes back while its box is up, and the main window
    // keeps these open (with the firmware windows) when it closes the rest.
    static QStringList shownOutcomeKeys();

    const FOTAWindowTraits& traits() const { return m_traits; }

    // YES while the window is on screen.
    bool isShow() const { return m_isShow; }
    // Main thread: closes the window through the application delegate (by
    // its uuid when more windows are open), or ends the presenter's dialog.
    void closeWindow() override;

    // The device table: the selection over the arranged rows; the rows'
    // "SerialNumber" reads from the first column.
    QItemSelectionModel& devicesArrayController() const;
    FOTADeviceTableModel& devicesModel() const;
    // The serial numbers of the table's rows, in order.
    QStringList deviceSerialNumbers() const;
    const FOTAWindowControls& controls() const { return m_controls; }

    QString currentSerialNumber() const { return m_currentSerialNumber; }
    void setCurrentSerialNumber(const QString& serialNumber) { m_currentSerialNumber = serialNumber; }
    QString downloadingSerialNumber() const { return m_downloadingSerialNumber; }
    void setDownloadingSerialNumber(const QString& serialNumber) { m_downloadingSerialNumber = serialNumber; }
    // The phone being flashed from this window; empty when none.
    QString flashSerialNumber() const { return m_flashSerialNumber; }
    void setFlashSerialNumber(const QString& serialNumber) { m_flashSerialNumber = serialNumber; }
    qint64 flashPid() const { return m_flashPid; }
    bool isForloadDeviceDataIndexChange() const { return m_isForloadDeviceDataIndexChange; }
    void setIsForloadDeviceDataIndexChange(bool value) { m_isForloadDeviceDataIndexChange = value; }
    bool isNospace() const { return m_isNospace; }

    // The key phone: flashed, else downloading, else connected.
    QString keySerialNumber() const;
    bool isCurrentDevice(int row) const;
    int currentDeviceIndex() const;

    // Reload the device table from the registry, and the window from it.
    void loadDeviceData();
    void refershView();
    void refershUpgradeWindow();
    void refershImageView(int deviceType);
    void stopProgress();
    // The notice's height follows its text's measured width.
    void adjustFrame(const QString& notice);

    // The percent clamped to 1..100 goes into the bar; the text is that of
    // "FOTA_Downloading" for "Download", of the window's flashing text for
    // "Flash".
    void loadProgress(int percent, const QString& serialNumber, const QString& operation);
    int progressValue() const { return m_controls.progressValue; }
    QString progressText() const { return m_controls.progressText; }

    // With isInConnectStage only the connection picture follows deviceType
    // (a FOTADeviceMgr::OsMode); otherwise the row of the serial number,
    // the buttons, the progress and the outcome boxes follow the status.
    void refreshDeviceImage(const QString& serialNumber, int status, int deviceType, bool isInConnectStage);
    // The mode whose picture is shown.
    int deviceImageMode() const { return m_deviceImageMode; }
    bool actionButtonEnabled() const { return m_controls.actionEnabled; }

    // The FOTA manager's questions and reports (also when the window is
    // the manager's delegate).
    bool canGoOnWithError(const QString& serialNumber, int error) override;
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override;
    void downloadProgress(const QString& serialNumber, unsigned progress) override;
    void flashProgress(const QString& serialNumber, unsigned progress) override;

    // The Upgrade (Repair) button: the connected phone's check-in, download
    // and flash, when its row is picked and nothing runs for it.
    void startAction();
    // The Delete button: the first picked phone leaves the registry, with
    // its downloaded firmware, once the user agrees.
    void deleteAction();
    // The Close button: asks first while the key phone downloads; cancels
    // the FOTA manager, leaves the screen and tells the window's delegate,
    // which closes it (or closes itself without one).
    void closeAction();
    // The help page in the default browser.
    void linkAction();

    // Window keys of the boxes that carry a question or a counted outcome.
    static inline const QString noSpaceBoxKey = QStringLiteral("FOTA_NotEnoughDiskSpace");
    static inline const QString lowBatteryBoxKey = QStringLiteral("FOTA_LowBattery");
    static inline const QString conflictBoxKey = QStringLiteral("Flash_ROM_conflict");
    static inline const QString deleteBoxKey = QStringLiteral("Delete_profile_Title");
    static inline const QString cancelDownloadBoxKey = QStringLiteral("Cancel_download_Title");

protected:
    explicit QVFOTAWindowViewController(const FOTAWindowTraits& traits);

    std::unique_ptr<QWidget> loadView() override;

    // Tells the window's delegate that the user closed it; false without one.
    virtual bool tellDelegateClosed() = 0;

private:
    void startUpgrade();
    void startRepair();
    void startJob();
    void endOfFlashing();
    void showOutcome(const QString& title, const QString& body);
    void showStatusOutcome(int status);
    // A box of the step's error reports (on the step's thread).
    void reportError(const QString& title, const QString& body, const QString& boxKey);
    void selectionIndexesChanged();
    void userPickedRow(int row);
    void setConnectionPicture(bool connected);
    void setProgressShown(bool shown);
    void setAction(bool enabled, bool on, bool visible);
    int selectedRow() const;
    int deviceType() const;
    QString deviceImage();
    void refreshDeviceVersion(const QString& serialNumber, const QString& key);
    void refreshTableView(const QString& serialNumber, int status);
    void applyControls();

    const FOTAWindowTraits& m_traits;
    bool m_isShow = false;
    QPointer<QDialog> m_presenterDialog;
    std::unique_ptr<FOTADeviceTableModel> m_devices;
    std::unique_ptr<QSortFilterProxyModel> m_arranged;
    std::unique_ptr<QItemSelectionModel> m_selection;
    QString m_currentSerialNumber;
    QString m_downloadingSerialNumber;
    QString m_flashSerialNumber;
    qint64 m_flashPid = 0;
    bool m_isForloadDeviceDataIndexChange = false;
    bool m_isForSelectChangeNone = false;
    // Set on the step's thread, read on the main thread.
    std::atomic<bool> m_isNospace = false;
    QString m_linkStr;
    FOTAWindowControls m_controls;
    int m_deviceImageMode = 0;

    QPointer<QLabel> m_deviceBackgroundView;
    QPointer<QLabel> m_deviceIconView;
    QPointer<QLabel> m_noticeField;
    QPointer<QTableView> m_table;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QLabel> m_progressField;
    QPointer<QLabel> m_percentField;
    QPointer<QPushButton> m_actionButn;
    QPointer<QPushButton> m_deleteButn;
    QPointer<QPushButton> m_closeButn;
};
