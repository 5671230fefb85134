#include "MirelNotesSyncMac.h"

#include "BARArchiveFile.h"
#include "BARDataItem.h"

namespace {
const QString notesItemFile = QStringLiteral("0.xml");
const QString notesItemKey = QStringLiteral("0");
} // namespace

MirelNotesSyncMac::MirelNotesSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

MirelNotesSyncMac::~MirelNotesSyncMac() = default;

std::optional<SyncList> MirelNotesSyncMac::getList()
{
    if (!getInfoDictionary())
        return std::nullopt;
    return infoDictionary();
}

WSObjectPtr MirelNotesSyncMac::get(qint64)
{
    if (!infoDictionary().contains(notesItemKey))
        return nullptr;
    const std::optional<QByteArray> archive = BARArchiveFile::read(getSyncPath(), notesItemFile, cryptKey());
    return archive ? wsUpcast(std::make_shared<BARDataItem>(*archive)) : nullptr;
}

int MirelNotesSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto archive = wsDowncast<BARDataItem>(item);
    if (!archive || archive->data().isEmpty())
        return -1;
    getTempSyncFile(0); // makes the work folder
    if (!BARArchiveFile::write(getTempSyncPath(), notesItemFile, archive->data(), cryptKey()))
        return -1;
    setDictionary(modify.isValid() ? modify : QVariant(qint64(0)), 0);
    return 0;
}

int MirelNotesSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

int MirelNotesSyncMac::del(qint64)
{
    BARArchiveFile::remove(getSyncPath(), notesItemFile);
    delDictionary(0);
    return 0;
}
