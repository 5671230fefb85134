#include "MirelNotesIO.h"

#include "BARDataItem.h"

#include "DCDevice.h"
#include "DCError.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "RUDURAppService.h"

const QString MirelNotesIO::restoreFolder = QStringLiteral("/Android/data/com.zelto.mirel/cache/restore");

QString MirelNotesIO::isMirelBRServiceAvailable()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return {};
    QString reply;
    OBLError kept;
    const bool succeeded = capture([&](OBLError* error) {
        reply = RUDURAppServiceIsMirelBRServiceAvailable(*phone, 0, error);
        kept = *error;
        return !isErrorSet(*error);
    });
    PCLogControl::outputLog("RUDURAppServiceIsMirelBRServiceAvailable:size=%ld,error=%s", long(reply.size()),
                            qUtf8Printable(errorDescription(kept)));
    return succeeded ? reply : QString();
}

std::optional<QByteArray> MirelNotesIO::backupArchive()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return std::nullopt;
    QByteArray archive;
    OBLError kept;
    const bool succeeded = capture([&](OBLError* error) {
        archive = RUDURAppServiceBackupMirelNotes(*phone, 0, error);
        kept = *error;
        return !isErrorSet(*error);
    });
    PCLogControl::outputLog("RUDURAppServiceBackupMirelNotes:size=%ld,error=%s", long(archive.size()),
                            qUtf8Printable(errorDescription(kept)));
    if (!succeeded || archive.isEmpty())
        return std::nullopt;
    return archive;
}

QString MirelNotesIO::restoreStorageFor(qint64 archiveLength) const
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || archiveLength <= 0)
        return {};
    const auto roomy = [archiveLength](const PCDeviceStorageInfoPtr& storage) {
        return storage && !storage->mountPoint().isEmpty() && storage->freeSize() > quint64(archiveLength) * 3;
    };
    if (const PCDeviceStorageInfoPtr external = phone->externalStorage(); roomy(external))
        return external->mountPoint();
    if (const PCDeviceStorageInfoPtr internal = phone->internalStorage(); roomy(internal))
        return internal->mountPoint();
    return {};
}

bool MirelNotesIO::restoreArchive(const QByteArray& archive)
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || archive.isEmpty())
        return false;
    QString mountPoint = restoreStorageFor(archive.size());
    if (mountPoint.isEmpty())
        return false;
    while (mountPoint.endsWith(QLatin1Char('/')))
        mountPoint.chop(1);
    const QString restorePath = mountPoint + restoreFolder;
    return capture([&](OBLError* error) {
        return RUDURAppServiceRestoreMirelNotes(*phone, restorePath, archive, 0, error) && !isErrorSet(*error);
    });
}

WSObjectPtr MirelNotesIO::getRecord(qint64)
{
    const std::optional<QByteArray> archive = backupArchive();
    return archive ? wsUpcast(std::make_shared<BARDataItem>(*archive)) : nullptr;
}

DeviceIOResult MirelNotesIO::addRecord(const WSObjectPtr& item)
{
    const auto archive = wsDowncast<BARDataItem>(item);
    return DeviceIOResult::success({}, archive && restoreArchive(archive->data()));
}

DeviceIOResult MirelNotesIO::editRecord(const WSObjectPtr& item)
{
    return addRecord(item);
}

DeviceIOResult MirelNotesIO::removeRecord(qint64)
{
    return DeviceIOResult::success({}, false);
}

WSObjectPtr MirelNotesIO::getList()
{
    return getRecord(0);
}

DeviceIOResult MirelNotesIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult MirelNotesIO::addBatch(const WSObjectList& items)
{
    return items.isEmpty() ? DeviceIOResult::failure() : addRecord(items.first());
}

DeviceIOResult MirelNotesIO::editBatch(const WSObjectList&)
{
    return DeviceIOResult::failure();
}
