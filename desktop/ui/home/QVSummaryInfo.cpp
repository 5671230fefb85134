#include "QVSummaryInfo.h"

#include "OBLClock.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"

#include <QDateTime>

std::shared_ptr<QVSummaryInfo> QVSummaryInfo::sharedQVSummaryInfo()
{
    return OBLSingleton<QVSummaryInfo>::instance();
}

void QVSummaryInfo::note(const QString& call)
{
    m_calls.append(call);
}

void QVSummaryInfo::setFirshShow(const QString& modelName, bool wq)
{
    const std::scoped_lock lock(m_mutex);
    m_modelName = modelName;
    m_wq = wq;
    note(QStringLiteral("setFirshShow(%1, %2)").arg(modelName, wq ? QStringLiteral("YES") : QStringLiteral("NO")));
}

void QVSummaryInfo::firstDetect(const QVariantMap& data)
{
    const std::scoped_lock lock(m_mutex);
    note(QStringLiteral("firstDetect(%1)").arg(data.value(QStringLiteral("DeviceModel")).toString()));
}

void QVSummaryInfo::devicePlugged(const QVariantMap& homeInfo)
{
    if (!OBLUserDefaults::contains(checkDeviceVersionKey))
        OBLUserDefaults::setObject(checkDeviceVersionKey, OBLClock::current()->wallTime());
    const std::scoped_lock lock(m_mutex);
    m_homeInfo = homeInfo;
    note(QStringLiteral("devicePlugged"));
}

void QVSummaryInfo::refreshViewByPlugIn()
{
    const std::scoped_lock lock(m_mutex);
    note(QStringLiteral("refreshViewByPlugIn"));
}

void QVSummaryInfo::deviceUnPlugged()
{
    const std::scoped_lock lock(m_mutex);
    m_modelName.clear();
    m_wq = false;
    m_homeInfo.clear();
    note(QStringLiteral("deviceUnPlugged"));
}

void QVSummaryInfo::refreshViewByPlugOut()
{
    const std::scoped_lock lock(m_mutex);
    note(QStringLiteral("refreshViewByPlugOut"));
}

void QVSummaryInfo::deviceMounted()
{
    const std::scoped_lock lock(m_mutex);
    note(QStringLiteral("deviceMounted"));
}

void QVSummaryInfo::deviceConnectRefuse()
{
    const std::scoped_lock lock(m_mutex);
    note(QStringLiteral("deviceConnectRefuse"));
}

bool QVSummaryInfo::deviceIsFlashing() const
{
    const std::scoped_lock lock(m_mutex);
    return m_flashing;
}

void QVSummaryInfo::setDeviceIsFlashing(bool flashing)
{
    const std::scoped_lock lock(m_mutex);
    m_flashing = flashing;
}

QString QVSummaryInfo::repairFlashSerialNumber() const
{
    const std::scoped_lock lock(m_mutex);
    return m_flashSerialNumber;
}

void QVSummaryInfo::setRepairFlashSerialNumber(const QString& serialNumber)
{
    const std::scoped_lock lock(m_mutex);
    m_flashSerialNumber = serialNumber;
}

bool QVSummaryInfo::isWQ() const
{
    const std::scoped_lock lock(m_mutex);
    return m_wq;
}

QString QVSummaryInfo::modelName() const
{
    const std::scoped_lock lock(m_mutex);
    return m_modelName;
}

QVariantMap QVSummaryInfo::homeInfo() const
{
    const std::scoped_lock lock(m_mutex);
    return m_homeInfo;
}

QStringList QVSummaryInfo::calls() const
{
    const std::scoped_lock lock(m_mutex);
    return m_calls;
}
