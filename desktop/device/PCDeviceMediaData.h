#pragma once
// One category row of a phone's sync settings: a media type and its option.
// Rows are shared between threads, so each guards its fields.
#include "PCDeviceMediaSyncOption.h"
#include <QString>
#include <memory>
#include <mutex>

class PCDeviceMediaData
{
public:
    // 1 music, 2 gallery, 3 contacts, 4 calendar, 5 documents, 6 bookmarks;
    // 7 to 14 the migration rows.
    explicit PCDeviceMediaData(qint32 storageType = 0) : m_storageType(storageType) {}

    qint32 storageType() const { return m_storageType; }
    quint64 storageSize() const;
    void setStorageSize(quint64 size);
    QString syncDescriptor() const;
    void setSyncDescriptor(const QString& text);
    bool syncEnabled() const;
    void setSyncEnabled(bool enabled);
    PCDeviceMediaSyncOption syncOption() const;
    void setSyncOption(const PCDeviceMediaSyncOption& option);

    // Music and gallery stay on only with mode bit 2, or bit 4 with 8 or 16.
    void refreshSyncOption();
    // Music and gallery on when their mode allows it; contacts, calendar and
    // bookmarks on; documents and the rest unchanged.
    void autoRefreshSyncOption();
    // "SYNC_LASTUPDATE" with the last synchronisation in the user's time
    // zone, or "NO_SYNC_HISTROY" when the type was never synchronised.
    void refreshSyncDateDescriptor();

private:
    const qint32 m_storageType;
    mutable std::mutex m_lock;
    quint64 m_storageSize = 0;
    QString m_syncDescriptor;
    bool m_syncEnabled = false;
    PCDeviceMediaSyncOption m_syncOption;
};
using PCDeviceMediaDataPtr = std::shared_ptr<PCDeviceMediaData>;
