#include "BREFileRestore.h"

#include "BARManager.h"
#include "BREDatabase.h"
#include "BREDelegate.h"
#include "Encrypt.h"
#include "OBLError.h"
#include "DCDevice.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "WSItemFile.h"
#include "WSJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

namespace {

const QString kRestoreNoPassMarker = QStringLiteral("nil");
const QString kFallbackAlbum = QStringLiteral("extra");
const QString kRestoreErrorDomain = QStringLiteral("BREFileRestore");

} // namespace

BREFileRestore::BREFileRestore(const QString& jobId, std::shared_ptr<DCDevice> device)
    : BREFile(jobId, std::move(device))
{
    setRule(1);
    m_fileMapDict.clear();
}

BREFileRestore::~BREFileRestore() = default;

bool BREFileRestore::start()
{
    PCLogControl::outputLog("restore start enter");
    if (m_status != 0) {
        PCLogControl::outputLog("the engine is running!");
        return false;
    }
    m_isCopyInternalToExternal = false;
    // cancel is left as it is: a cancel that came before the run ends it.
    m_isExternalCardValid = false;
    m_totalSize = 0;
    m_copySize = 0;
    m_totalInternalSize = 0;
    m_copyNum = 0;
    m_totalNum = 0;

    m_job = m_db->getJob(m_jobId);
    if (m_job) {
        m_isEncrypted = m_job->jobDesc() != kRestoreNoPassMarker;
    } else {
        m_job = std::make_shared<WSJob>();
        m_job->setJobId(m_jobId);
        m_db->addJob(*m_job);
        m_isEncrypted = false;
    }

    m_status = 2;
    restore();
    m_status = 0;
    m_job->setStatus(m_cancel ? 0 : 1);
    m_db->modifyJob(*m_job);
    PCLogControl::outputLog("restore start leave");
    return true;
}

void BREFileRestore::cancel()
{
    PCLogControl::outputLog("the restore opration had been cancelled.");
    m_cancel = true;
}

bool BREFileRestore::isNeedRestore(const WSItemFile& file) const
{
    return !file.synced();
}

bool BREFileRestore::isExternalCardValid()
{
    if (m_device && storage(externalStorageKey)) {
        m_isExternalCardValid = true;
        return true;
    }
    PCLogControl::outputLog("external storage invalid.");
    return false;
}

quint64 BREFileRestore::getStorageFreeSize(const QString& storageKey)
{
    const BREStoragePtr found = storage(storageKey);
    if (!found) {
        PCLogControl::outputLog("external storage invalid.");
        return 0;
    }
    return found->freeSize();
}

void BREFileRestore::fixedPathWithVolume(WSItemFile& file)
{
    const BREStoragePtr internal = storage(internalStorageKey);
    if (internal)
        file.setPath(BRERestorePlan::movedOntoVolume(file.path(), file.volume(), internal->mountPoint()));
}

BRERestorePlan::Bounds BREFileRestore::restoreBounds() const
{
    BRERestorePlan::Bounds bounds;
    bounds.storedCopies = m_lastTargetFolder;
    for (const QString& key : {internalStorageKey, externalStorageKey}) {
        if (const BREStoragePtr found = storage(key)) {
            if (key == internalStorageKey)
                bounds.internalMountPoint = found->mountPoint();
            bounds.volumes.append(found->mountPoint());
        }
    }
    return bounds;
}

void BREFileRestore::refuseRow(const WSItemFilePtr& row, const QString& reason)
{
    PCLogControl::outputLog("BREFileRestore: %s", qUtf8Printable(reason));
    const OBLError error(kRestoreErrorDomain, 2, {{OBLError::localizedDescriptionKey, reason}});
    reportFile(row, discription(row->path(), QString(), QFileInfo(row->targetPath()).fileName()), &error, false);
}

void BREFileRestore::restore()
{
    PCLogControl::outputLog("restore enter");
    reportProgress(0);
    const QList<WSItemFilePtr> rows = m_db->getItemFiles(QString());
    const qsizetype n = rows.size();
    const BRERestorePlan::Bounds bounds = restoreBounds();
    // Decrypted copies are made here and go with it, whatever ends the run.
    m_workFolder = std::make_unique<QTemporaryDir>(m_BRESupportDir + QStringLiteral("/restore-XXXXXX"));
    // Refused rows: nothing of them is sent, asked about or counted.
    QSet<const WSItemFile*> refused;

    for (const auto& row : std::as_const(rows)) {
        if (m_cancel)
            break;
        WSItemFile& file = *row;
        reportFile(row, discription(file.path(), file.tempTargetPath(), QFileInfo(file.targetPath()).fileName()),
                   nullptr, true);
        // The provider blob's row has no phone path: the gallery step sends it.
        if (file.path().isEmpty())
            continue;
        const BRERestorePlan plan = BRERestorePlan::forRow(file, bounds);
        if (plan.refused()) {
            refuseRow(row, plan.refusal());
            refused.insert(row.get());
            continue;
        }
        file.setPath(plan.phonePath());
        m_plannedCopies.insert(row.get(), plan.storedCopy());
        if (!isItemExisted(file.path())) {
            file.setCurrSize(file.size());
            m_totalSize += file.size();
            m_totalInternalSize += file.size();
            m_totalNum += 1;
            continue;
        }
        if (!m_delegate || !m_delegate->answers(BREDelegate::Method::ItemChanged))
            continue;
        const bool overwrite = m_delegate->itemChanged(m_jobId, 1, {{QStringLiteral("path"), file.path()}});
        if (overwrite) {
            OBLError error;
            if (const auto attributes = m_device->attributesOfItemAtDevicePath(file.path(), &error)) {
                file.setCurrSize(attributes->value(QStringLiteral("NSFileSize")).toULongLong());
                file.setCurrName(QFileInfo(file.path()).fileName());
                file.setCurrModifiedTime(
                    attributes->value(QStringLiteral("NSFileModificationDate")).toDateTime().toMSecsSinceEpoch()
                    / 1000.0);
            }
            if (file.currName() == file.name()) {
                if (file.size() > file.currSize()) {
                    m_totalSize += file.size() - file.currSize();
                    m_totalInternalSize += file.size() - file.currSize();
                }
                m_totalNum += 1;
            }
        } else {
            const QString phonePath = file.path();
            m_fileMapDict.insert(getOrginalDevicePathBeforeFixed(file), phonePath);
            file.setSynced(true);
            file.setCurrSize(file.size());
        }
    }

    if (!isExternalCardValid() && m_delegate && m_delegate->answers(BREDelegate::Method::IsContinuedWithError))
        m_delegate->isContinuedWithError(m_jobId, 5, {});

    bool copying = !m_cancel;
    if (copying && m_totalNum == 0) {
        PCLogControl::outputLog("exit because _totalSize is 0.");
        copying = false;
    }
    if (copying) {
        m_freeInternalSize = getStorageFreeSize(internalStorageKey);
        m_freeExternalSize = getStorageFreeSize(externalStorageKey);
        PCLogControl::outputLog("_totalSize(%lld),_totalInternalSize(%lld),_freeInternalSize(%lld),_freeExternalSize(%lld).",
                                qint64(m_totalSize), qint64(m_totalInternalSize), qint64(m_freeInternalSize),
                                qint64(m_freeExternalSize));
        const bool answers = m_delegate && m_delegate->answers(BREDelegate::Method::IsContinuedWithError);
        if (m_freeInternalSize + m_freeExternalSize < m_totalSize
            || (m_freeInternalSize < m_totalSize && m_freeExternalSize < m_totalSize)) {
            PCLogControl::outputLog("not enough space on device.");
            if (answers)
                m_delegate->isContinuedWithError(m_jobId, 4, {{QStringLiteral("needFreeSize"), m_totalSize}});
            copying = false;
        } else if (m_freeInternalSize < m_totalInternalSize && m_freeExternalSize != 0) {
            PCLogControl::outputLog("not enough space on internal storage.");
            bool agreed = true;
            if (answers)
                agreed = m_delegate->isContinuedWithError(m_jobId, 4,
                                                          {{QStringLiteral("needFreeSize"), m_totalSize},
                                                           {QStringLiteral("freeExternalSize"), m_freeExternalSize}});
            if (!agreed) {
                PCLogControl::outputLog(
                    "restore couldn't continued because user didn't agree restore file to other storage.");
                copying = false;
            } else {
                m_isCopyInternalToExternal = true;
            }
        }
    }

    if (copying) {
        const bool gallery = (m_fileKind & 4) != 0;
        qint64 mediaUpdateMs = 0;
        if (gallery)
            startCopyEvent();
        for (qsizetype i = 0; i < n; ++i) {
            if (m_cancel)
                break;
            reportProgress(i * 100 / n);
            WSItemFile& file = *rows[i];
            if (refused.contains(&file))
                continue;
            const bool needed = isNeedRestore(file);
            if (needed) {
                copyFile2DeviceEx(rows[i]);
                m_copySize += file.size();
            }
            if (gallery) {
                QElapsedTimer timer;
                timer.start();
                updateMediaFile(file);
                mediaUpdateMs += timer.elapsed();
            }
        }
        if (gallery) {
            stopCopyEvent();
            PCLogControl::outputLog("restore rows:%lld, media update time:%lld ms", qint64(n), mediaUpdateMs);
        }
    }

    QElapsedTimer timer;
    timer.start();
    restoreMCPDatabase(m_isEncrypted, m_passPhrase);
    PCLogControl::outputLog("restoreMCPDatabase time: %lld ms", qint64(timer.elapsed()));
    updateMMPFile();
    m_workFolder.reset();
    m_plannedCopies.clear();
    reportProgress(100);
    PCLogControl::outputLog("restore leave");
}

QString BREFileRestore::plainCopy(WSItemFile& file, QString* reason)
{
    // The copy the plan chose: in a backup that was moved, the row still
    // names the folder it had, and the plan found its copy here instead. A
    // row the plan did not see is planned as the plan would.
    QString planned = m_plannedCopies.value(&file);
    if (planned.isNull()) {
        planned = BRERestorePlan::insideFolder(file.targetPath(), m_lastTargetFolder);
        if (planned.isNull())
            planned = BRERestorePlan::movedStoredCopy(file.targetPath(), m_lastTargetFolder);
    }
    // Opened again as it is read, the plan's answer not taken on trust: a
    // link put there since, or anything that is not a plain file inside the
    // backup, is refused.
    const BRERestorePlan::OpenedCopy stored =
        planned.isNull() ? BRERestorePlan::OpenedCopy() : BRERestorePlan::openInside(planned, m_lastTargetFolder);
    if (!stored.isOpen()) {
        *reason = stored.error() == ENOENT && !planned.isNull()
            ? QStringLiteral("the stored copy \"%1\" is missing from the backup").arg(file.targetPath())
            : QStringLiteral("the stored copy \"%1\" lies outside the backup or is not a plain file in it")
                  .arg(file.targetPath());
        return QString();
    }
    const QString storedPath = stored.path();
    if (!m_isEncrypted) {
        if (stored.size() != qint64(file.size())) {
            *reason = QStringLiteral("the stored copy is not the size recorded");
            return QString();
        }
        file.setTempTargetPath(storedPath);
        return storedPath;
    }
    // Without its key a stored copy deciphers to noise of the right length:
    // nothing of it may reach the phone.
    const QString key = BARManager::getCryptKeyByUUID(m_jobId);
    if (key.isEmpty()) {
        *reason = QStringLiteral("the crypt key of the backup %1 cannot be read; its files are not restored")
                      .arg(m_jobId);
        return QString();
    }
    if (!m_workFolder || !m_workFolder->isValid()) {
        *reason = QStringLiteral("the restore's work folder cannot be made in %1").arg(m_BRESupportDir);
        return QString();
    }
    WSItemFile resolved = file;
    resolved.setTargetPath(storedPath);
    const bool decrypted = Encrypt::decryptFile(resolved, key, m_workFolder->path());
    file.setTempTargetPath(resolved.tempTargetPath());
    if (!decrypted || !QFileInfo(file.tempTargetPath()).isFile()) {
        *reason = QStringLiteral("the stored copy does not decrypt to its recorded size");
        return QString();
    }
    return file.tempTargetPath();
}

void BREFileRestore::reportCopyError(const WSItemFilePtr& file, const QString& source, const QString& destination,
                                     const QString& reason)
{
    PCLogControl::outputLog("BREFileRestore: a stored copy was not sent: %s", qUtf8Printable(reason));
    const OBLError error(kRestoreErrorDomain, 1, {{OBLError::localizedDescriptionKey, reason}});
    copyError(file, source, destination, error);
    reportFile(file, discription(source, destination, QFileInfo(file->targetPath()).fileName()), &error, false);
}

bool BREFileRestore::copyFile2DeviceEx(const WSItemFilePtr& item)
{
    WSItemFile& file = *item;
    // The provider blob's row has no phone path: it goes back through the
    // gallery step, not as a file.
    if (file.path().isEmpty())
        return true;

    QString destination = file.path();
    const BREStoragePtr internal = storage(internalStorageKey);
    // Only files of the internal storage move to the card's album.
    if (m_isCopyInternalToExternal && internal
        && !BRERestorePlan::insideVolumes(file.path(), {internal->mountPoint()}).isNull()) {
        createPath(false);
        destination = m_externalPath + file.path().mid(QDir::cleanPath(internal->mountPoint()).size());
    }

    QString reason;
    const QString source = plainCopy(file, &reason);
    if (source.isEmpty()) {
        reportCopyError(item, file.targetPath(), destination, reason);
    } else {
        copyFile2Device(item, source, destination);
        if (m_isEncrypted)
            QFile::remove(source);
    }
    const QString recorded = getOrginalDevicePathBeforeFixed(file);
    m_fileMapDict.insert(recorded, destination);
    return true;
}

bool BREFileRestore::createPath(bool internal)
{
    QString& known = internal ? m_interanlPath : m_externalPath;
    if (!known.isEmpty())
        return true;
    const QString key = internal ? internalStorageKey : externalStorageKey;
    const BREStoragePtr found = storage(key);
    if (!found) {
        PCLogControl::outputLog(internal ? "internal storage invalid." : "external storage invalid.");
        return false;
    }
    if (!m_device->createAlbum(kFallbackAlbum, key))
        PCLogControl::outputLog(internal ? "create internal album failed." : "create external album failed.");
    known = found->mountPoint() + QLatin1Char('/') + kFallbackAlbum;
    return true;
}
