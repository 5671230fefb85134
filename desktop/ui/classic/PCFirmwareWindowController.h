#pragma once
// What the older window's upgrade and repair windows share: each wraps the
// live firmware window of its kind (the engine's own upgrade or repair
// window), made with the older window's traits (PCFirmwareWindowTraits), and
// hands the older window the calls it makes, under the names it uses. The
// live window keeps every decision; this relays, and counts the window among
// the open modal windows while it runs. Main thread.
#include <QString>

#include <memory>

class QItemSelectionModel;
class QVFOTAWindowViewController;

class PCFirmwareWindowController
{
public:
    virtual ~PCFirmwareWindowController();
    PCFirmwareWindowController(const PCFirmwareWindowController&) = delete;
    PCFirmwareWindowController& operator=(const PCFirmwareWindowController&) = delete;

    // The live window shown.
    QVFOTAWindowViewController& viewController() const { return *m_window; }

    // Shows the window modally; returns once it closed. The open modal
    // windows' count is one higher until closeWindow or the run's end.
    int runModal();
    void closeWindow();
    bool isShow() const;
    // The phone being flashed; empty when none.
    QString flashSerialNumber() const;
    QString downloadingSerialNumber() const;
    void setDownloadingSerialNumber(const QString& serialNumber);
    void setIsForloadDeviceDataIndexChange(bool value);
    QItemSelectionModel& devicesArrayController() const;
    void loadDeviceData();
    void refershView();
    void refreshDeviceImage(const QString& serialNumber, int status, int deviceType, bool isInConnectStage);
    void loadProgress(int percent, const QString& serialNumber, const QString& operation);
    bool canGoOnWithoutOtherProcess(const QString& serialNumber);
    bool canGoOnWithError(const QString& serialNumber, int error);

protected:
    explicit PCFirmwareWindowController(std::shared_ptr<QVFOTAWindowViewController> window);

private:
    void uncount();

    std::shared_ptr<QVFOTAWindowViewController> m_window;
    bool m_counted = false;
};
