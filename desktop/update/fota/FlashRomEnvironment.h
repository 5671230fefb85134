#pragma once
// What the flash step reads and tells outside the flash manager: the
// registry's connected phone and statuses, the downloaded package, the
// reports and the work mode. The default is the engine's own managers
// (FOTAClient); tests put a double of their own in its place.
#include <QString>

#include <memory>

class PCDevice;
class WSZeltoCheckIn;
using PCDevicePtr = std::shared_ptr<PCDevice>;
using WSZeltoCheckInPtr = std::shared_ptr<WSZeltoCheckIn>;

class FlashRomEnvironment
{
public:
    virtual ~FlashRomEnvironment() = default;

    // The registry (WQDeviceManager).
    virtual int getOsModeType() = 0;
    virtual QString currentSerialNumber() = 0;
    virtual PCDevicePtr getPCDevice(const QString& key) = 0;
    virtual WSZeltoCheckInPtr getCheckinDataForDevice(const QString& key, bool upgrade) = 0;
    virtual QString getBootloaderVersionForDevice(const QString& key) = 0;
    virtual int getStatusForDevice(const QString& key) = 0;
    virtual void setStatus(int status, const QString& forDevice) = 0;
    // A flash went through: the phone now runs the version it was given (the
    // offered one), recorded before the outcome is announced, so that a
    // check-in the outcome sets off compares the offer with the new version.
    virtual void recordFlashedVersion(const QString& key) = 0;
    // The download step (DownloadManager).
    virtual QString getDownloadPathForDevice(const QString& key) = 0;
    virtual bool deleteDownloadRomForDevice(const QString& key, bool force) = 0;
    // The reports (ReportManager): with the check-in values given, or with
    // the registry's when none are given.
    virtual void report(const QString& key, bool upgrade, const QString& status, int tag1,
                        const WSZeltoCheckInPtr& checkinData) = 0;
    // FOTAClient's work mode.
    virtual bool isUpdateMode() = 0;

    // The engine's managers.
    static std::shared_ptr<FlashRomEnvironment> engine();
};
