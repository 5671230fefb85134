#include "iTunesCameraRollOperation.h"

#include "CFileManager.h"
#include "DCDevice.h"
#include "DCError.h"
#include "MigrationPathFilter.h"
#include "PCLogControl.h"
#include "PCMediaPath.h"
#include "iPhoneMigrationOperation.h"
#include "iTunesDataReader.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The mount point the migration's files go below: the current storage's,
// else the default storage's; null when the phone lists no storage.
QString migrationMountPoint(DCDevice& device)
{
    const auto storages = device.deviceStorageInfos();
    if (!storages || storages->isEmpty())
        return {};
    QString mountPoint;
    if (const PCDeviceStorageInfoPtr current = device.currentStorage())
        mountPoint = current->mountPoint();
    if (mountPoint.isEmpty()) {
        if (const PCDeviceStorageInfoPtr fallback = device.defaultStorage())
            mountPoint = fallback->mountPoint();
    }
    return mountPoint;
}

quint64 migrationDeviceFileSize(DCDevice& device, const QString& devicePath)
{
    OBLError error;
    const std::optional<QVariantMap> attributes = device.attributesOfItemAtDevicePath(devicePath, &error);
    if (!attributes || isErrorSet(error))
        return 0;
    return attributes->value(CFileManager::fileSizeKey).toULongLong();
}

} // namespace

iTunesCameraRollOperation::iTunesCameraRollOperation(int kind, std::shared_ptr<DCDevice> device, bool isOverWrite)
    : m_device(std::move(device)), m_kind(kind), m_isOverWrite(isOverWrite)
{
}

iTunesCameraRollOperation::~iTunesCameraRollOperation() = default;

bool iTunesCameraRollOperation::isStopped() const
{
    return isCancelled() || !m_device || !m_device->available();
}

void iTunesCameraRollOperation::report(quint32 progress)
{
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationProgress(m_kind, progress);
}

QString iTunesCameraRollOperation::getDevicePath(const QString& path)
{
    if (!m_device)
        return {};
    const QString mountPoint = migrationMountPoint(*m_device);
    if (mountPoint.isEmpty())
        return {};
    return PCJoinPath(mountPoint, path);
}

bool iTunesCameraRollOperation::isItemExisted(const QString& devicePath)
{
    return m_device && !devicePath.isNull() && m_device->isMediaExistInDevice(devicePath);
}

quint64 iTunesCameraRollOperation::itemSize(const QString& devicePath)
{
    return m_device ? migrationDeviceFileSize(*m_device, devicePath) : 0;
}

QString iTunesCameraRollOperation::getToDevicePath(const QString& realFileName)
{
    if (realFileName.contains(QLatin1String(".MOV"), Qt::CaseInsensitive))
        return {};
    if (!m_initExistOldPath) {
        m_initExistOldPath = true;
        // Without a serial number fit for a folder name there is no folder
        // of this backup on the phone, and nothing is copied.
        const QString serial =
            MigrationPathFilter::pathStep(m_iTunesDataReader ? m_iTunesDataReader->serialNumber() : QString());
        if (!serial.isNull()) {
            const QString oldPath = QStringLiteral("/OBL/%1/iTunes/Camera roll").arg(serial);
            m_existOldPath = isItemExisted(getDevicePath(oldPath));
            if (m_existOldPath)
                m_cameraRollPath = oldPath;
            else
                m_cameraRollPath = QStringLiteral("/Pictures/") + cameraRollFolderName(serial);
        }
    }
    const QString relative = MigrationPathFilter::relativePath(realFileName);
    if (m_cameraRollPath.isNull() || relative.isNull())
        return {};
    return PCJoinPath(m_cameraRollPath, m_existOldPath ? relative : PCLastComponent(relative));
}

QString iTunesCameraRollOperation::cameraRollFolderName(const QString& serial)
{
    QString deviceName;
    if (m_iTunesDataReader) {
        for (const QVariant& entry : m_iTunesDataReader->listIPhoneBackupFolders()) {
            const QVariantMap backup = entry.toMap();
            if (backup.value(QStringLiteral("Serial Number")).toString() == serial) {
                deviceName = backup.value(QStringLiteral("Device Name")).toString();
                break;
            }
        }
    }
    // A name unfit for a folder is left out, as a missing one is.
    const QString named = MigrationPathFilter::pathStep(QStringLiteral("%1_%2").arg(deviceName, serial));
    return MigrationPathFilter::pathStep(deviceName).isNull() || named.isNull() ? serial : named;
}

void iTunesCameraRollOperation::loadCameraRolls()
{
    m_cameraRolls = m_iTunesDataReader ? m_iTunesDataReader->getCameraRolls().value_or(QVariantList())
                                       : QVariantList();
}

quint64 iTunesCameraRollOperation::calculateItemSize(quint64)
{
    loadCameraRolls();
    quint64 needed = 0;
    for (const QVariant& entry : std::as_const(*m_cameraRolls)) {
        const QVariantMap record = entry.toMap();
        const QString target = getToDevicePath(record.value(QStringLiteral("RealFileName")).toString());
        if (target.isNull())
            continue;
        const QString devicePath = getDevicePath(target);
        if (devicePath.isNull())
            continue;
        const quint64 size = quint64(QFileInfo(record.value(QStringLiteral("FileName")).toString()).size());
        if (isItemExisted(devicePath)) {
            if (m_isOverWrite) {
                const quint64 onPhone = itemSize(devicePath);
                if (onPhone < size)
                    needed += size - onPhone;
            }
        } else {
            needed += size;
        }
    }
    return needed;
}

bool iTunesCameraRollOperation::addRecord(const QVariantMap& record)
{
    const QString target = getToDevicePath(record.value(QStringLiteral("RealFileName")).toString());
    if (target.isNull() || !m_device)
        return false;
    const PCDeviceStorageInfoPtr storage = m_device->currentStorage();
    if (!storage)
        return false;
    OBLError error;
    return m_device->sendNormalFile(record.value(QStringLiteral("FileName")).toString(), storage->storageType(),
                                    target, m_isOverWrite, &error);
}

void iTunesCameraRollOperation::main()
{
    QElapsedTimer timer;
    timer.start();
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationStart(m_kind);
    bool byCancel = false;
    iPhoneMigrationOutcome outcome;
    if (isStopped()) {
        byCancel = true;
    } else {
        report(0);
        if (!m_cameraRolls)
            loadCameraRolls();
        const QVariantList records = *m_cameraRolls;
        const qint64 total = records.size();
        outcome.found = total;
        for (qint64 k = 0; k < total; ++k) {
            if (isStopped()) {
                byCancel = true;
                break;
            }
            // A photo that fails to copy is passed over, and counted.
            const QVariantMap record = records.at(k).toMap();
            const QString name = record.value(QStringLiteral("RealFileName")).toString();
            if (name.contains(QLatin1String(".MOV"), Qt::CaseInsensitive)) {
                ++outcome.skipped;
                outcome.skipReason = QStringLiteral("Migration_MOV_Not_Copied");
            } else if (!QFileInfo(record.value(QStringLiteral("FileName")).toString()).isFile()) {
                ++outcome.failed;
                if (outcome.failReason.isEmpty())
                    outcome.failReason = QStringLiteral("Migration_File_Not_In_Backup");
            } else if (addRecord(record)) {
                ++outcome.moved;
            } else {
                ++outcome.failed;
                if (outcome.failReason.isEmpty())
                    outcome.failReason = QStringLiteral("Migration_Phone_Refused");
            }
            report(quint32(k * 100 / total));
        }
        report(100);
    }
    // The log names the playlist task, as the desktop's log readers expect.
    PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d |%s| time %f", m_kind, "iTunesPlayList",
                            double(timer.elapsed()) / 1000.0);
    PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d found %lld, copied %lld, skipped %lld, failed %lld", m_kind,
                            outcome.found, outcome.moved, outcome.skipped, outcome.failed);
    if (iPhoneMigrationOperationDelegate* receiver = delegate()) {
        receiver->iPhoneMigrationOperationOutcome(m_kind, outcome);
        receiver->iPhoneMigrationOperationEnd(m_kind, byCancel);
    }
}
