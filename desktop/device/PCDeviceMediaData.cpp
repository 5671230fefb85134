#include "PCDeviceMediaData.h"

#include "OBLLocalTime.h"
#include "OBLLocalization.h"


namespace {

// Music and the gallery can be synchronised with mode bit 2, or with bit 4
// together with 8 or 16.
bool modeAllowsSync(qint64 mode)
{
    return (mode & 0x02) || ((mode & 0x04) && (mode & (0x08 | 0x10)));
}

} // namespace

quint64 PCDeviceMediaData::storageSize() const
{
    const std::scoped_lock lock(m_lock);
    return m_storageSize;
}

void PCDeviceMediaData::setStorageSize(quint64 size)
{
    const std::scoped_lock lock(m_lock);
    m_storageSize = size;
}

QString PCDeviceMediaData::syncDescriptor() const
{
    const std::scoped_lock lock(m_lock);
    return m_syncDescriptor;
}

void PCDeviceMediaData::setSyncDescriptor(const QString& text)
{
    const std::scoped_lock lock(m_lock);
    m_syncDescriptor = text;
}

bool PCDeviceMediaData::syncEnabled() const
{
    const std::scoped_lock lock(m_lock);
    return m_syncEnabled;
}

void PCDeviceMediaData::setSyncEnabled(bool enabled)
{
    const std::scoped_lock lock(m_lock);
    m_syncEnabled = enabled;
}

PCDeviceMediaSyncOption PCDeviceMediaData::syncOption() const
{
    const std::scoped_lock lock(m_lock);
    return m_syncOption;
}

void PCDeviceMediaData::setSyncOption(const PCDeviceMediaSyncOption& option)
{
    const std::scoped_lock lock(m_lock);
    m_syncOption = option;
}

void PCDeviceMediaData::refreshSyncOption()
{
    const std::scoped_lock lock(m_lock);
    if (m_syncOption.syncON() != 0 && (m_storageType == 1 || m_storageType == 2) &&
        !modeAllowsSync(m_syncOption.syncMode()))
        m_syncOption.setSyncON(0);
}

void PCDeviceMediaData::autoRefreshSyncOption()
{
    const std::scoped_lock lock(m_lock);
    switch (m_storageType) {
    case 1:
    case 2:
        m_syncOption.setSyncON(modeAllowsSync(m_syncOption.syncMode()) ? 1 : 0);
        break;
    case 3:
    case 4:
    case 6:
        m_syncOption.setSyncON(1);
        break;
    default:
        break;
    }
}

void PCDeviceMediaData::refreshSyncDateDescriptor()
{
    const std::scoped_lock lock(m_lock);
    const QDateTime& date = m_syncOption.syncDate();
    if (date.isValid() && date.toMSecsSinceEpoch() != 0) {
        // The zone read once per thread: the main thread writes this line for
        // every row whenever the phone's storages or a sync's end come in, and
        // the system zone asked for afresh each time read its files.
        const QString when = OBLLocalTime::toLocalTime(date).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m_syncDescriptor = OBLLocalization::localizedString(QStringLiteral("SYNC_LASTUPDATE")).replace(QStringLiteral("%@"), when);
    } else {
        m_syncDescriptor = OBLLocalization::localizedString(QStringLiteral("NO_SYNC_HISTROY"));
    }
}
