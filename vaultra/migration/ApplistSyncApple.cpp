#include "ApplistSyncApple.h"

#include "MigrationItem.h"
#include "iTunesDataReader.h"

#include <algorithm>

ApplistSyncApple::ApplistSyncApple(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

ApplistSyncApple::~ApplistSyncApple() = default;

void ApplistSyncApple::resetDevice()
{
    m_applists.clear();
}

std::optional<SyncList> ApplistSyncApple::getList()
{
    m_applists.clear();
    if (m_iTunesDataReader)
        m_applists = m_iTunesDataReader->getApplists().value_or(QStringList());
    std::stable_sort(m_applists.begin(), m_applists.end(), [](const QString& left, const QString& right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    SyncList list;
    if (!m_applists.isEmpty())
        list.insert(QStringLiteral("0"), qint64(0));
    return list;
}

WSObjectPtr ApplistSyncApple::get(qint64 nID)
{
    if (nID != 0 || m_applists.isEmpty())
        return nullptr;
    return MigrationItem::withValue(m_applists.join(QLatin1Char(',')));
}

bool ApplistSyncApple::same(const WSObjectPtr&, const WSObjectPtr&)
{
    return false;
}

bool ApplistSyncApple::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}

int ApplistSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int ApplistSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int ApplistSyncApple::del(qint64)
{
    return 0;
}
