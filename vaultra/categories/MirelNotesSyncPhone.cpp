#include "MirelNotesSyncPhone.h"

#include "BARCopyReport.h"
#include "BARDataItem.h"
#include "MirelNotesIO.h"

#include "PCLogControl.h"

MirelNotesSyncPhone::MirelNotesSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

MirelNotesSyncPhone::~MirelNotesSyncPhone()
{
    if (m_copyTimer && m_copyTimer->isRunning()) {
        m_copyTimer->stop();
        if (const auto io = deviceIO())
            io->serviceFinishCopyFiles();
    }
}

std::shared_ptr<MirelNotesIO> MirelNotesSyncPhone::notesIO() const
{
    return std::dynamic_pointer_cast<MirelNotesIO>(deviceIO());
}

std::optional<SyncList> MirelNotesSyncPhone::getList()
{
    const auto io = notesIO();
    m_data = io ? io->backupArchive().value_or(QByteArray()) : QByteArray();
    if (m_data.isEmpty())
        return std::nullopt;
    return SyncList{{QStringLiteral("0"), qint64(0)}};
}

WSObjectPtr MirelNotesSyncPhone::get(qint64)
{
    return m_data.isEmpty() ? nullptr : wsUpcast(std::make_shared<BARDataItem>(m_data));
}

int MirelNotesSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = notesIO();
    if (!io)
        return -1;
    return io->addRecord(item).value.toBool() ? 0 : -1;
}

int MirelNotesSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64)
{
    const auto io = notesIO();
    if (!io)
        return -1;
    return io->editRecord(item).value.toBool() ? 0 : -1;
}

int MirelNotesSyncPhone::del(qint64 nID)
{
    if (const auto io = notesIO())
        io->removeRecord(nID);
    return -1;
}

bool MirelNotesSyncPhone::answers(Optional operation) const
{
    return operation == Optional::StartSync || operation == Optional::EndSync;
}

void MirelNotesSyncPhone::startSync(bool)
{
    if (!m_copyTimer)
        m_copyTimer = std::make_unique<BARCopyReport>([this] { copyingReport(); });
    m_copyTimer->start();
}

void MirelNotesSyncPhone::endSync(bool)
{
    if (m_copyTimer)
        m_copyTimer->stop();
    if (const auto io = deviceIO())
        io->serviceFinishCopyFiles();
    PCLogControl::outputLog("RUDURMediaServiceFinishCopyFiles for MirelNotes");
}

void MirelNotesSyncPhone::copyingReport()
{
    PCLogControl::outputLog("RUDURMediaServiceSetCopyFilesIsRunning for MirelNotes");
    if (const auto io = deviceIO())
        io->setCopyFilesIsRunning();
}
