#pragma once
// What every phone IO object of Phonio shares: the bound device, the account
// its data lives under, the error of the last service call, and the guarded
// call through which every service call goes. A failed call never raises to
// the caller: the operation answers its empty value and keeps the error.
#include "IQXDeivceIO.h"
#include "OBLError.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

class DCDevice;
class WSObject;

namespace phonio {

// Objects cross as std::any: a web-service object as its std::shared_ptr, a
// list as a QList of them, IDs as QList<qint64>; an empty any is none.
class QXDeviceIO : public IQXDeivceIO
{
public:
    ~QXDeviceIO() override = default;
    QXDeviceIO(const QXDeviceIO&) = delete;
    QXDeviceIO& operator=(const QXDeviceIO&) = delete;

    std::shared_ptr<DCDevice> dcDevice() const;
    void setDcDevice(const std::shared_ptr<DCDevice>& device);
    QString accountType() override;
    void setAccountType(const QString& type);
    QString accountName() override;
    void setAccountName(const QString& name);

    // Binds the object to a device; true.
    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;
    // The phone's WSRootDeviceInfo; none without a device or when the call failed.
    std::any getDeviceInfo() override;
    // The device's own UUID; no service call.
    QString getDeviceUUID() override;
    // True when the phone's service has no instance ID (reset since the last
    // synchronisation): its reply is exactly "true".
    bool isDeviceReset() override;
    // The error of the last service call (logged when there is one).
    std::optional<OBLError> getLastError() override;
    QXVerInfo* getLastVersion(qint32) override { return nullptr; }
    QXVerInfo* getRecordVersion(qint64) override { return nullptr; }
    void prepareForSyncing() override {}
    // Nothing is sent; an invalid date.
    QDateTime endSyncing(const std::any& ids) override;
    // Only the contacts IO asks the phone.
    QString instanceID() override { return {}; }

    // "12,15,200": each ID in decimal, joined by commas.
    static QByteArray idText(const QList<qint64>& ids);

protected:
    QXDeviceIO() = default;

    // The class's log text before the last error ("Pimora log: ... error, ").
    virtual const char* lastErrorLogPrefix() const = 0;

    void clearLastError();
    // The last error without logging it.
    std::optional<OBLError> storedError() const;
    void storeLastError(const OBLError& error);

    // Clears the last error, calls the client function on the bound device
    // and keeps the error it reports. A standard exception raised inside is
    // swallowed (threw tells so) and the result is then empty.
    template <class Result, class Call>
    Result guarded(Call&& call, bool* threw = nullptr)
    {
        if (threw)
            *threw = false;
        clearLastError();
        return guardedKeepingError<Result>(std::forward<Call>(call), threw);
    }
    // The same without clearing the last error first.
    template <class Result, class Call>
    Result guardedKeepingError(Call&& call, bool* threw = nullptr)
    {
        const std::shared_ptr<DCDevice> device = dcDevice();
        if (!device)
            return Result{};
        OBLError error;
        Result result{};
        try {
            result = call(*device, &error);
        } catch (const std::exception&) {
            if (threw)
                *threw = true;
            result = Result{};
        }
        if (!error.domain().isEmpty())
            storeLastError(error);
        return result;
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<DCDevice> m_device;
    QString m_accountType;
    QString m_accountName;
    std::optional<OBLError> m_lastError;
};

// A web-service object in an any; empty for none.
template <class T>
std::any anyOf(const std::shared_ptr<T>& object)
{
    return object ? std::any(object) : std::any();
}

// The object an any holds, or none (also for an any of another type).
template <class T>
std::shared_ptr<T> objectOf(const std::any& value)
{
    if (const auto* object = std::any_cast<std::shared_ptr<T>>(&value))
        return *object;
    return nullptr;
}

// Marks a field of a web-service object present (its bit in the object's mask).
void markPresent(WSObject& object, int field);

// IDs an any holds as QList<qint64>; empty for anything else.
QList<qint64> idsOf(const std::any& value);

// Time-outs in seconds; 0 is the device's own.
inline constexpr quint32 defaultTimeout = 0;
inline constexpr quint32 longTimeout = 120;

} // namespace phonio
