#include "AppSettingSyncPhone.h"

#include "AppSettingIO.h"
#include "AppSettingInfo.h"
#include "BARCopyReport.h"

#include "PCLogControl.h"

AppSettingSyncPhone::AppSettingSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

AppSettingSyncPhone::~AppSettingSyncPhone()
{
    if (m_copyTimer && m_copyTimer->isRunning()) {
        m_copyTimer->stop();
        if (const auto io = deviceIO())
            io->serviceFinishCopyFiles();
    }
}

std::shared_ptr<AppSettingIO> AppSettingSyncPhone::appIO() const
{
    return std::dynamic_pointer_cast<AppSettingIO>(deviceIO());
}

std::optional<SyncList> AppSettingSyncPhone::getList()
{
    const auto io = appIO();
    if (!io)
        return std::nullopt;
    const auto entries = io->getAppList();
    if (!entries)
        return std::nullopt;
    SyncList list;
    for (const auto& entry : *entries)
        list.insert(QString::number(entry->nID), qint64(0));
    return list;
}

WSObjectPtr AppSettingSyncPhone::get(qint64 nID)
{
    const auto io = appIO();
    return io ? io->getRecord(nID) : nullptr;
}

int AppSettingSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = appIO();
    if (!io)
        return -1;
    io->addRecord(item);
    return 0;
}

int AppSettingSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64)
{
    const auto io = appIO();
    if (!io)
        return -1;
    io->editRecord(item);
    return 0;
}

int AppSettingSyncPhone::del(qint64 nID)
{
    const auto io = appIO();
    if (!io)
        return -1;
    io->removeRecord(nID);
    return 0;
}

bool AppSettingSyncPhone::answers(Optional operation) const
{
    return operation == Optional::StartSync || operation == Optional::EndSync;
}

void AppSettingSyncPhone::startSync(bool)
{
    if (!m_copyTimer)
        m_copyTimer = std::make_unique<BARCopyReport>([this] { copyingReport(); });
    m_copyTimer->start();
}

void AppSettingSyncPhone::endSync(bool)
{
    if (m_copyTimer)
        m_copyTimer->stop();
    if (const auto io = deviceIO())
        io->serviceFinishCopyFiles();
    PCLogControl::outputLog("RUDURMediaServiceFinishCopyFiles for AppSetting");
}

void AppSettingSyncPhone::copyingReport()
{
    PCLogControl::outputLog("RUDURMediaServiceSetCopyFilesIsRunning for AppSetting");
    if (const auto io = deviceIO())
        io->setCopyFilesIsRunning();
}
