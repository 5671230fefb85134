#pragma once
// The base of every category's phone-side IO: the connected phone, the last
// error of a phone call, the account new phone records are made under, and
// the phone facts and file operations several categories share.
//
// No operation throws to its caller: a failed or throwing phone call gives
// null or false, and the calls that keep errors keep it in lastError(). All
// calls are synchronous requests on the caller's thread; the properties may
// be read and set from any thread.
#include "OBLError.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class DCDevice;
class WSRootDeviceInfo;
class WSScreenDimension;

class DeviceIO
{
public:
    // The largest read of downloadFromDevicePath (a signed 64-bit maximum).
    static constexpr qint64 wholeFileLimit = 9223372036854775807LL;
    // setCopyFilesIsRunning's time-outs: over Wi-Fi, and otherwise.
    static constexpr quint32 copySignalWifiTimeout = 20;
    static constexpr quint32 copySignalTimeout = 5;
    static constexpr quint32 copyFinishTimeout = 10;

    DeviceIO();
    virtual ~DeviceIO();
    DeviceIO(const DeviceIO&) = delete;
    DeviceIO& operator=(const DeviceIO&) = delete;

    // initWithDevice: null for a null device (no phone call is made);
    // otherwise an IO on which resetDevice has run.
    template<class IO>
    static std::shared_ptr<IO> initWithDevice(const std::shared_ptr<DCDevice>& device)
    {
        if (!device)
            return nullptr;
        auto io = std::make_shared<IO>();
        io->resetDevice(device);
        return io;
    }

    // Stores the device; subclasses reset their caches and set their
    // account, calling the base first.
    virtual bool resetDevice(const std::shared_ptr<DCDevice>& device);

    QString getDeviceUUID() const;
    QString getDeviceName() const;
    QString getDeviceModel() const;
    // The phone's root device description; null without a device or on failure.
    std::shared_ptr<WSRootDeviceInfo> getDeviceInfo();

    // True only when the phone answers its instance-ID question with exactly "true".
    bool isDeviceReset();
    // The phone's instance ID; null on failure.
    QString instanceID();
    // True when the phone reports more than one SIM card (errors logged).
    bool isDualSIM();
    // The screen's size; null on failure (logged).
    std::shared_ptr<WSScreenDimension> getScreenSize();

    // Tell the phone that a copy runs, or is over; only while the device is
    // available; nothing is kept of errors.
    void setCopyFilesIsRunning();
    void serviceFinishCopyFiles();

    // Files on the phone, relative to the mount point of the storage named
    // by storageType ("internalStorage", "externalStorage"); false without
    // that storage, and no request is made then.
    bool existPath(const QString& path, const QString& storageType);
    bool existFile(const QString& path, const QString& storageType);
    bool sendNormalFile(const QString& hostPath, const QString& storageType, const QString& devicePath,
                        bool overwrite);
    bool getFile(const QString& hostPath, const QString& storageType, const QString& devicePath);
    // The whole file at an absolute phone path; none on failure.
    std::optional<QByteArray> downloadFromDevicePath(const QString& devicePath);

    std::shared_ptr<DCDevice> device() const;
    void setDevice(const std::shared_ptr<DCDevice>& device);
    // Null when the last call that keeps errors reported none.
    std::optional<OBLError> lastError() const;
    void setLastError(const std::optional<OBLError>& error);
    QString accountType() const;
    void setAccountType(const QString& value);
    QString accountName() const;
    void setAccountName(const QString& value);

protected:
    // Runs a phone call the way the calls that keep errors do: lastError
    // cleared, the call made with an error slot, an exception turned into
    // failure, the error kept. The call answers whether it succeeded.
    template<class Call>
    bool capture(Call&& call)
    {
        setLastError(std::nullopt);
        OBLError error;
        bool succeeded = false;
        try {
            succeeded = call(&error);
        } catch (...) {
            succeeded = false;
        }
        if (!error.domain().isEmpty())
            setLastError(error);
        return succeeded;
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<DCDevice> m_device;
    std::optional<OBLError> m_lastError;
    QString m_accountType;
    QString m_accountName;
};
