#pragma once
// The phone side of the maker's notes application: the phone packs the
// application's data into one archive and unpacks such an archive on
// restore; this IO only moves it. Items are BARDataItem archives.
#include "DeviceIO.h"
#include "DeviceIOAction.h"

#include <QByteArray>

class MirelNotesIO : public DeviceIO, public DeviceIOAction
{
public:
    // Below the mount point of the storage chosen for a restore.
    static const QString restoreFolder; // "/Android/data/com.zelto.mirel/cache/restore"

    MirelNotesIO() = default;

    // The reply text; null on failure.
    QString isMirelBRServiceAvailable();
    // The storage a restore of that many bytes unpacks on: external, then
    // internal, each only with more than three times the length free; empty
    // when neither has room.
    QString restoreStorageFor(qint64 archiveLength) const;

    // getRecord answers a BARDataItem (the id is not used); addRecord and
    // editRecord restore one and answer a boolean value.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    // The single item of the category: the archive, null when the phone gave none.
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

    // The archive itself, none on failure.
    std::optional<QByteArray> backupArchive();
    bool restoreArchive(const QByteArray& archive);
};
