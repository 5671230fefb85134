#include "CheckinManager.h"

#include "WSZeltoCheckIn.h"

#include <mutex>

// Stand-in until the check-in step lands: nothing is sent.
struct CheckinManager::Private
{
    mutable std::mutex mutex;
    QVariantMap reply;
};

CheckinManager::CheckinManager() : d(std::make_unique<Private>()) {}
CheckinManager::~CheckinManager() = default;
bool CheckinManager::process(const QString&) { return true; }
void CheckinManager::checkinProcessInEng(const QString&, bool) {}
QVariantMap CheckinManager::getDowloadInfoForDevice(const QString&, bool) { return {}; }
QVariantMap CheckinManager::getUpgradeFromService(const QString&, const WSZeltoCheckInPtr&) { return {}; }
QByteArray CheckinManager::checkinBody(const WSZeltoCheckIn&, qint64, const QString&) { return {}; }
QString CheckinManager::getx1Md5Code(const WSZeltoCheckIn&) { return {}; }
QString CheckinManager::getx1Md5Code(const WSZeltoCheckIn&, qint64) { return {}; }
QString CheckinManager::SHA256String(const QString&) { return {}; }
QVariantMap CheckinManager::checkinRespProperties() const
{
    const std::scoped_lock lock(d->mutex);
    return d->reply;
}
void CheckinManager::setCheckinRespProperties(const QVariantMap& reply)
{
    const std::scoped_lock lock(d->mutex);
    d->reply = reply;
}
