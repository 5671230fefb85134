#pragma once
// What the upgrade and repair windows share: the table of carrier phones
// from the FOTA device registry, the picture of the connected phone's mode,
// a progress bar with its text, the Upgrade (or Repair) and Close buttons,
// and the answers to the FOTA manager's questions while a flash runs.
//
// A window is made at start-up and shown (runModal) when the Home page opens
// it; it is shown through the application's window registry, or through the
// presenter under its presenterKey in tests. Unlike the backup windows it
// stays when the phone goes: a flash takes the phone away and back.
// Everything runs on the main thread.
#include "FOTAManager.h"
#include "QVWindowViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

class QItemSelectionModel;
class QLabel;
class QProgressBar;
class QDialog;
class QPushButton;
class QStandardItemModel;
class QTableView;

class QVFOTAWindowViewController : public QVWindowViewController, public FOTAManagerDelegate
{
    Q_OBJECT
public:
    ~QVFOTAWindowViewController() override;

    // Shows the window modally, replacing the one registered under
    // oldWindowUUID; answers once it closed.
    static int runModal(const std::shared_ptr<QVFOTAWindowViewController>& self, const QString& oldWindowUUID);

    // YES while the window is on screen.
    bool isShow() const { return m_isShow; }
    // Main thread: closes the window through the application delegate (by
    // its uuid when more windows are open), or ends the presenter's dialog.
    void closeWindow() override;

    // The device table: one row per phone of getWQDeviceList ("SerialNumber"
    // in its first column); its selection is cleared with clearSelection().
    QItemSelectionModel& devicesArrayController() const;
    QStandardItemModel& devicesModel() const;
    // The serial numbers of the table's rows, in order.
    QStringList deviceSerialNumbers() const;

    QString downloadingSerialNumber() const { return m_downloadingSerialNumber; }
    void setDownloadingSerialNumber(const QString& serialNumber) { m_downloadingSerialNumber = serialNumber; }
    // The phone being flashed from this window; empty when none.
    QString flashSerialNumber() const { return m_flashSerialNumber; }
    void setFlashSerialNumber(const QString& serialNumber) { m_flashSerialNumber = serialNumber; }
    bool isForloadDeviceDataIndexChange() const { return m_isForloadDeviceDataIndexChange; }
    void setIsForloadDeviceDataIndexChange(bool value) { m_isForloadDeviceDataIndexChange = value; }

    // Reload the device table from the registry, and the window from it.
    void loadDeviceData();
    void refershView();

    // The percent clamped to 1..100 goes into the bar; the text is that of
    // "FOTA_Downloading" for "Download", of "Device_Upgrading" for "Flash".
    void loadProgress(int percent, const QString& serialNumber, const QString& operation);
    int progressValue() const { return m_progress; }
    QString progressText() const { return m_progressText; }

    // With isInConnectStage only the phone picture follows deviceType (a
    // FOTADeviceMgr::OsMode); otherwise the row of the serial number, the
    // buttons and the progress follow the status.
    void refreshDeviceImage(const QString& serialNumber, int status, int deviceType, bool isInConnectStage);
    // The mode whose picture is shown.
    int deviceImageMode() const { return m_deviceImageMode; }
    bool actionButtonEnabled() const { return m_actionEnabled; }

    // The FOTA manager's questions and reports (also when the window is
    // the manager's delegate).
    bool canGoOnWithError(const QString& serialNumber, int error) override;
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override;
    void downloadProgress(const QString& serialNumber, unsigned progress) override;
    void flashProgress(const QString& serialNumber, unsigned progress) override;

    // The Upgrade (Repair) button: the selected phone's download and flash.
    void startAction();
    // The Close button: cancels the FOTA manager, leaves the screen and
    // tells the window's delegate, which closes it (or closes itself
    // without one).
    void closeAction();

    // The message-box keys of the error answers.
    static inline const QString noSpaceBoxKey = QStringLiteral("FOTA_NotEnoughDiskSpace");
    static inline const QString lowBatteryBoxKey = QStringLiteral("FOTA_LowBattery");
    // The key of the question whether other phone tasks are cancelled.
    static inline const QString conflictBoxKey = QStringLiteral("Flash_ROM_conflict");

protected:
    QVFOTAWindowViewController();

    std::unique_ptr<QWidget> loadView() override;

    // The work mode of this window's runs (FOTADeviceMgr::WorkMode).
    virtual int workMode() const = 0;
    // The title of the Upgrade or Repair button and of the window.
    virtual QString actionTitle() const = 0;
    virtual QString windowTitle() const = 0;
    // Tells the window's delegate that the user closed it; false without one.
    virtual bool tellDelegateClosed() = 0;
    // The FOTAManager steps the action button starts.
    virtual int actionSteps() const = 0;

private:
    void showStatusBox(const QString& key, const QString& title, const QString& message);
    int rowOfSerialNumber(const QString& serialNumber) const;
    QString selectedSerialNumber() const;
    void updateWidgets();

    bool m_isShow = false;
    QPointer<QDialog> m_presenterDialog;
    std::unique_ptr<QStandardItemModel> m_devices;
    std::unique_ptr<QItemSelectionModel> m_selection;
    QString m_downloadingSerialNumber;
    QString m_flashSerialNumber;
    bool m_isForloadDeviceDataIndexChange = false;
    int m_progress = 0;
    QString m_progressText;
    int m_deviceImageMode = 0;
    bool m_actionEnabled = false;

    QPointer<QLabel> m_deviceImage;
    QPointer<QTableView> m_table;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QLabel> m_progressLabel;
    QPointer<QPushButton> m_actionButn;
    QPointer<QPushButton> m_closeButn;
};
