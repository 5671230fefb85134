#include "QXDeviceIO.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "RUDURDiverseService.h"
#include "WSClassInfo.h"
#include "WSFieldInfo.h"
#include "WSObject.h"
#include "WSRootDeviceInfo.h"

namespace phonio {

std::shared_ptr<DCDevice> QXDeviceIO::dcDevice() const
{
    const std::scoped_lock lock(m_lock);
    return m_device;
}

void QXDeviceIO::setDcDevice(const std::shared_ptr<DCDevice>& device)
{
    const std::scoped_lock lock(m_lock);
    m_device = device;
}

QString QXDeviceIO::accountType()
{
    const std::scoped_lock lock(m_lock);
    return m_accountType;
}

void QXDeviceIO::setAccountType(const QString& type)
{
    const std::scoped_lock lock(m_lock);
    m_accountType = type;
}

QString QXDeviceIO::accountName()
{
    const std::scoped_lock lock(m_lock);
    return m_accountName;
}

void QXDeviceIO::setAccountName(const QString& name)
{
    const std::scoped_lock lock(m_lock);
    m_accountName = name;
}

bool QXDeviceIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    setDcDevice(device);
    return true;
}

std::any QXDeviceIO::getDeviceInfo()
{
    if (!dcDevice())
        return {};
    return anyOf(guarded<std::shared_ptr<WSRootDeviceInfo>>([](DCDevice& device, OBLError* error) {
        return RUDURDiverseServiceGetRootDeviceInfo(device, defaultTimeout, error);
    }));
}

QString QXDeviceIO::getDeviceUUID()
{
    const std::shared_ptr<DCDevice> device = dcDevice();
    return device ? device->deviceUUID() : QString();
}

bool QXDeviceIO::isDeviceReset()
{
    const QString reply = guarded<QString>([](DCDevice& device, OBLError* error) {
        return RUDURDiverseServiceCheckInstanceIDEmpty(device, defaultTimeout, error);
    });
    return reply == QLatin1String("true");
}

std::optional<OBLError> QXDeviceIO::getLastError()
{
    std::optional<OBLError> error;
    {
        const std::scoped_lock lock(m_lock);
        error = m_lastError;
    }
    if (error) {
        const QString text = QStringLiteral("%1 %2: %3").arg(error->domain()).arg(error->code()).arg(error->localizedDescription());
        PCLogControl::outputLog("%s%s", lastErrorLogPrefix(), qUtf8Printable(text));
    }
    return error;
}

QDateTime QXDeviceIO::endSyncing(const std::any&)
{
    return {};
}

void markPresent(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

QList<qint64> idsOf(const std::any& value)
{
    if (const auto* ids = std::any_cast<QList<qint64>>(&value))
        return *ids;
    return {};
}

QByteArray QXDeviceIO::idText(const QList<qint64>& ids)
{
    QByteArray text;
    for (const qint64 id : ids) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(id);
    }
    return text;
}

std::optional<OBLError> QXDeviceIO::storedError() const
{
    const std::scoped_lock lock(m_lock);
    return m_lastError;
}

void QXDeviceIO::clearLastError()
{
    const std::scoped_lock lock(m_lock);
    m_lastError.reset();
}

void QXDeviceIO::storeLastError(const OBLError& error)
{
    const std::scoped_lock lock(m_lock);
    m_lastError = error;
}

} // namespace phonio
