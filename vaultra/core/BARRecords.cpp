#include "BARRecords.h"

#include "BackupJournal.h"
#include "Basilo.h"
#include "CryptKeyStore.h"
#include "PCLogControl.h"
#include "PasswordHash.h"
#include "PCDevice.h"
#include "PropertyList.h"
#include "SyncDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The record of a completing backup waits under this name for its journal.
const QString preparedRecordName = QStringLiteral(".mobileInfo.plist.prepared");

std::optional<DeviceInfo> recordInFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    BackupJournal::finishPending(folder);
    const QString path = QDir(folder).filePath(DeviceInfo::fileName);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    DeviceInfo record(path);
    record.unscrambleNames();
    return record;
}

} // namespace

std::optional<QList<DeviceInfo>> BARRecords::getRestoreList()
{
    const QDir root(SyncDirectory::syncDirectory());
    QList<DeviceInfo> records;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (std::optional<DeviceInfo> record = recordInFolder(root.filePath(name)))
            records.append(std::move(*record));
    }
    if (records.isEmpty())
        return std::nullopt;
    std::stable_sort(records.begin(), records.end(),
                     [](const DeviceInfo& a, const DeviceInfo& b) { return a.compare(b) < 0; });
    return records;
}

void BARRecords::removeBackupFiles(const QString& uuid)
{
    const QString folder = SyncDirectory::syncUUIDDirectory(uuid);
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
        QDir(folder).removeRecursively();
}

QString BARRecords::getLastBackupTime(const std::shared_ptr<PCDevice>& device)
{
    if (!device)
        return {};
    const std::optional<DeviceInfo> record = readRecord(device->deviceUUID());
    if (!record || record->laseBackup().isEmpty())
        return {};
    return record->laseBackup();
}

std::optional<DeviceInfo> BARRecords::readRecord(const QString& uuid)
{
    return recordInFolder(SyncDirectory::syncUUIDDirectory(uuid));
}

DeviceInfo& BARRecords::cacheEntry(const QString& uuid)
{
    auto it = m_deviceInfoDic.find(uuid);
    if (it == m_deviceInfoDic.end())
        it = m_deviceInfoDic.insert(uuid, readRecord(uuid).value_or(DeviceInfo()));
    return *it;
}

void BARRecords::setPassword(const QString& password, const QString& uuid)
{
    const std::scoped_lock lock(m_lock);
    DeviceInfo& entry = cacheEntry(uuid);
    entry.setPassword(password);
    entry.setPasswordProtected(true);
}

void BARRecords::needPasswordProtected(bool flag, const QString& uuid)
{
    const std::scoped_lock lock(m_lock);
    cacheEntry(uuid).setPasswordProtected(flag);
}

bool BARRecords::passwordProtected(const QString& uuid) const
{
    {
        const std::scoped_lock lock(m_lock);
        if (const auto entry = m_deviceInfoDic.constFind(uuid); entry != m_deviceInfoDic.cend())
            return entry->passwordProtected();
    }
    const std::optional<DeviceInfo> record = readRecord(uuid);
    return record && record->passwordProtected();
}

bool BARRecords::checkPassword(const QString& typed, const QString& uuid)
{
    const std::optional<DeviceInfo> record = readRecord(uuid);
    if (!record || !record->checkPassword(typed))
        return false;
    if (!record->passwordHash().isEmpty())
        return true;
    const QString path = QDir(SyncDirectory::syncUUIDDirectory(uuid)).filePath(DeviceInfo::fileName);
    std::optional<QVariantMap> stored = PropertyList::readDictionary(path);
    const QString hash = PasswordHash::make(typed);
    if (!stored || hash.isEmpty()) {
        PCLogControl::outputLog("checkPassword: the record's password could not be rewritten hashed");
        return true;
    }
    stored->remove(QStringLiteral("password"));
    stored->insert(QStringLiteral("passwordHash"), hash);
    if (!PropertyList::write(path, *stored))
        PCLogControl::outputLog("checkPassword: the record's password could not be rewritten hashed");
    return true;
}

std::optional<QVariantMap> BARRecords::deviceRecord(const std::shared_ptr<PCDevice>& device, bool isFolderSupported,
                                                    bool isDualSIM) const
{
    if (!device || device->deviceUUID().isEmpty())
        return std::nullopt;
    const QString uuid = device->deviceUUID();
    const QString cryptKey = CryptKeyStore::getCryptKeyByUUID(uuid);
    if (cryptKey.isEmpty())
        return std::nullopt;

    QVariantMap record;
    record.insert(QStringLiteral("deviceUUID"), uuid);
    if (!device->deviceName().isEmpty())
        record.insert(QStringLiteral("deviceName"), Basilo::encodeString(device->deviceName()));
    if (!device->deviceModel().isEmpty())
        record.insert(QStringLiteral("deviceModel"), Basilo::encodeString(device->deviceModel()));

    const QDateTime now = QDateTime::currentDateTime();
    record.insert(QStringLiteral("lastBackup"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    record.insert(QStringLiteral("laseBackupTimeInterval"), double(now.toMSecsSinceEpoch()) / 1000.0);

    std::optional<DeviceInfo> settings;
    {
        const std::scoped_lock lock(m_lock);
        if (const auto entry = m_deviceInfoDic.constFind(uuid); entry != m_deviceInfoDic.cend())
            settings = *entry;
    }
    if (!settings)
        settings = readRecord(uuid);
    if (settings) {
        // The password is only ever compared: the record keeps its hash,
        // never a form it could be read back from.
        if (!settings->password().isEmpty()) {
            const QString hash = PasswordHash::make(settings->password());
            if (hash.isEmpty()) {
                PCLogControl::outputLog("deviceRecord: the password cannot be hashed; no record is written");
                return std::nullopt;
            }
            record.insert(QStringLiteral("passwordHash"), hash);
        } else if (!settings->passwordHash().isEmpty()) {
            record.insert(QStringLiteral("passwordHash"), settings->passwordHash());
        }
        record.insert(QStringLiteral("passwordProtected"), settings->passwordProtected());
    } else {
        record.insert(QStringLiteral("passwordProtected"), false);
    }

    record.insert(QStringLiteral("cryptKeyJudge"), CryptKeyStore::makeCryptKeyJudge(cryptKey));
    record.insert(QStringLiteral("isFolderSupported"), isFolderSupported);
    if (!device->deviceVeldraVersion().isEmpty())
        record.insert(QStringLiteral("veldraVersion"), device->deviceVeldraVersion());
    record.insert(QStringLiteral("isDualSIM"), isDualSIM);
    return record;
}

bool BARRecords::saveDeviceInfo(const std::shared_ptr<PCDevice>& device, bool isFolderSupported,
                                bool isDualSIM) const
{
    const std::optional<QVariantMap> record = deviceRecord(device, isFolderSupported, isDualSIM);
    if (!record)
        return false;
    const QString folder = SyncDirectory::syncUUIDDirectoryByDevice(device);
    return PropertyList::write(QDir(folder).filePath(DeviceInfo::fileName), *record);
}

QString BARRecords::prepareDeviceInfo(const std::shared_ptr<PCDevice>& device, bool isFolderSupported,
                                      bool isDualSIM) const
{
    const std::optional<QVariantMap> record = deviceRecord(device, isFolderSupported, isDualSIM);
    if (!record)
        return {};
    const QString folder = SyncDirectory::syncUUIDDirectoryByDevice(device);
    if (!PropertyList::write(QDir(folder).filePath(preparedRecordName), *record))
        return {};
    return preparedRecordName;
}
