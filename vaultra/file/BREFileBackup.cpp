#include "BREFileBackup.h"

#include "BARManager.h"
#include "BREDatabase.h"
#include "BREDelegate.h"
#include "Encrypt.h"
#include "PCDevice.h"
#include "PCLogControl.h"
#include "WSItemFile.h"
#include "WSJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>

#include <cstdio>
#include <mutex>

namespace {

constexpr qint64 kSpaceReserve = 1073741824; // 1 GiB left free beside the job's bytes
const QString kNoPassMarker = QStringLiteral("nil");
const QString kDatabaseName = QStringLiteral("backup.db");

std::mutex& backupSeamLock()
{
    static std::mutex lock;
    return lock;
}

BREFileBackup::FreeSpaceSource& freeSpaceSource()
{
    static BREFileBackup::FreeSpaceSource source;
    return source;
}

std::function<void(const char*)>& backupSeamFunction()
{
    static std::function<void(const char*)> seam;
    return seam;
}

std::optional<qint64> availableBytes(const QString& folder)
{
    BREFileBackup::FreeSpaceSource source;
    {
        const std::scoped_lock lock(backupSeamLock());
        source = freeSpaceSource();
    }
    if (source)
        return source(folder);
    const QStorageInfo volume(folder);
    if (!volume.isValid())
        return std::nullopt;
    return volume.bytesAvailable();
}

// Elapsed ticks (1/60 s) of the monotonic clock, as the transfer logs give them.
unsigned ticksOf(const QElapsedTimer& timer)
{
    return unsigned(timer.elapsed() * 60 / 1000);
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Replaces the destination in one step (rename(2)); false when the source
// could not be moved.
bool renameOver(const QString& source, const QString& destination)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0;
}

} // namespace

void BREFileBackup::setFreeSpaceSource(FreeSpaceSource source)
{
    const std::scoped_lock lock(backupSeamLock());
    freeSpaceSource() = std::move(source);
}

void BREFileBackup::setTestSeam(std::function<void(const char*)> seam)
{
    const std::scoped_lock lock(backupSeamLock());
    backupSeamFunction() = std::move(seam);
}

void BREFileBackup::seam(const char* step)
{
    std::function<void(const char*)> hook;
    {
        const std::scoped_lock lock(backupSeamLock());
        hook = backupSeamFunction();
    }
    if (hook)
        hook(step);
}

BREFileBackup::BREFileBackup(const QString& jobId, std::shared_ptr<PCDevice> device)
    : BREFile(jobId, std::move(device))
{
    setRule(1);
    setWorkType(1);
}

BREFileBackup::~BREFileBackup() = default;

QString BREFileBackup::snapshotPath() const
{
    return m_tempTargetFolder + QLatin1Char('/') + kDatabaseName;
}

bool BREFileBackup::start()
{
    PCLogControl::outputLog("backup start enter");
    if (m_status != 0) {
        PCLogControl::outputLog("the engine is running!");
        return false;
    }
    m_cancel = false;
    m_totalSize = 0;
    m_totalNum = 0;
    m_copyNum = 0;
    m_eChangePsd = 0;
    m_abandoned = false;
    m_ready.clear();
    m_status = 1;

    recoverUnfinishedJob();
    backupLatestBackupFiles();

    // The marker of the stored copies is read now and written only by the
    // commit, together with the copies it describes.
    const std::shared_ptr<WSJob> stored = m_db->getJob(m_jobId);
    m_newJobDesc = m_password.isEmpty() ? kNoPassMarker : m_password;
    m_hasJobRow = stored != nullptr;
    if (stored) {
        m_job = stored;
        if (!m_password.isEmpty() && stored->jobDesc() == kNoPassMarker)
            m_eChangePsd = 1;
        else if (m_password.isEmpty() && !stored->jobDesc().isEmpty() && stored->jobDesc() != kNoPassMarker)
            m_eChangePsd = 2;
    } else {
        m_job = std::make_shared<WSJob>();
        m_job->setJobId(m_jobId);
    }
    m_isEncrypted = !m_password.isEmpty();

    backup();

    m_status = 0;
    m_job->setStatus(m_cancel ? 0 : 1);
    onFinished(!m_cancel && !m_abandoned && m_device && m_device->available());
    PCLogControl::outputLog("backup start leave");
    return true;
}

void BREFileBackup::cancel()
{
    PCLogControl::outputLog("the bakup opration had been cancelled.");
    m_cancel = true;
}

bool BREFileBackup::isNeedBackup(const WSItemFile& file) const
{
    if (!file.targetExisted() && file.sourceExisted())
        return true;
    switch (m_rule) {
    case 1:
        return file.currName() != file.name() || file.currSize() != file.size();
    case 0:
        return file.currModifiedTime() != file.anchor();
    default:
        return false;
    }
}

void BREFileBackup::backup()
{
    PCLogControl::outputLog("backup enter");
    reportPercent(0);
    buildFileArray();
    const qsizetype n = m_fileArray.size();

    auto stopped = [this] {
        if (!m_device || !m_device->available()) {
            PCLogControl::outputLog("device is not aviable");
            m_cancel = true;
            return true;
        }
        if (m_cancel) {
            PCLogControl::outputLog("user cancelled the backup operation");
            return true;
        }
        return false;
    };

    for (qsizetype i = 0; i < n; ++i) {
        if (stopped())
            break;
        reportPercent(20 * i / n);
        WSItemFile& file = *m_fileArray[i];
        reportFile(file, file.path(), file.tempTargetPath(), nullptr, true);
        if (m_workType > 1)
            continue;
        if (!isNeedBackup(file) && m_eChangePsd != 1 && m_eChangePsd != 2)
            continue;
        m_totalSize += file.currSize();
        m_totalNum += 1;
    }

    bool copying = !m_cancel;
    if (copying) {
        const std::optional<qint64> available = availableBytes(m_BRESupportDir);
        const QStorageInfo volume(m_BRESupportDir);
        PCLogControl::outputLog("totalSize:%lld,freeSize:%lld,availSize:%lld.totalFileSize:%lld",
                                qint64(volume.bytesTotal()), qint64(volume.bytesFree()), available.value_or(-1),
                                qint64(m_totalSize));
        if (available && *available < qint64(m_totalSize) + kSpaceReserve) {
            if (m_delegate && m_delegate->answers(BREDelegate::Method::IsContinuedWithError))
                m_delegate->isContinuedWithError(m_jobId, 4, {});
            PCLogControl::outputLog("not enough space");
            // Nothing is copied; stored copies that would have had to follow
            // an encryption change keep the marker they agree with.
            m_abandoned = true;
            copying = false;
        }
    }
    if (copying && m_totalNum == 0) {
        PCLogControl::outputLog("exit because _totalSize is 0.");
        copying = false;
    }

    if (copying) {
        PCLogControl::outputLog("totalNum is:%d", int(m_totalNum));
        reportPercent(20);
        const QString deviceKey = m_device ? BARManager::getCryptKeyByUUID(m_device->deviceUUID()) : QString();
        for (qsizetype h = 0; h < n; ++h) {
            if (stopped())
                break;
            reportPercent(20 + 80 * h / n);
            WSItemFile& file = *m_fileArray[h];
            bool copied = false;
            if (isNeedBackup(file)) {
                PCLogControl::outputLog("copyFile2PC:source:%s, dest:%s", qUtf8Printable(file.path()),
                                        qUtf8Printable(file.tempTargetPath()));
                QElapsedTimer timer;
                timer.start();
                copied = copyFile2PC(file, file.path(), file.tempTargetPath());
                PCLogControl::outputLog("debug xfer time: name(%s), size(%lld), costTime(%u)",
                                        qUtf8Printable(file.currName()), qint64(file.currSize()), ticksOf(timer));
                if (!copied) {
                    // A failed copy leaves nothing for the commit to take.
                    QFile::remove(file.tempTargetPath());
                } else {
                    timer.restart();
                    const QString plain = file.tempTargetPath();
                    // A fresh stored name: the copy the row names stays
                    // untouched until the commit.
                    const QString previousTarget = file.targetPath();
                    file.setTargetPath(QString());
                    Encrypt::encryptFile(file, m_password.isEmpty() ? QString() : deviceKey);
                    if (plain != file.tempTargetPath())
                        QFile::remove(plain);
                    if (QFileInfo(file.tempTargetPath()).isFile()) {
                        m_ready.insert(int(h));
                    } else {
                        file.setTargetPath(previousTarget);
                        copied = false;
                    }
                    PCLogControl::outputLog("debug encrypt time: name(%s), size(%lld), costTime(%u)",
                                            qUtf8Printable(file.currName()), qint64(file.currSize()), ticksOf(timer));
                }
                seam("copied");
            }
            if (copied || !file.targetExisted())
                continue;
            if (m_eChangePsd == 1 || m_eChangePsd == 2) {
                QElapsedTimer timer;
                timer.start();
                if (convertStoredCopy(file, deviceKey)) {
                    m_ready.insert(int(h));
                } else {
                    PCLogControl::outputLog("BREFileBackup: the stored copy of %s could not follow the encryption change",
                                            qUtf8Printable(file.currName()));
                    m_abandoned = true;
                }
                m_copyNum += 1;
                if (m_eChangePsd == 2)
                    PCLogControl::outputLog("debug decrypt time:name(%s), size(%lld), costTime(%u)",
                                            qUtf8Printable(file.currName()), qint64(file.currSize()),
                                            ticksOf(timer));
            }
        }
    }

    if (!m_cancel && !m_abandoned) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype before = m_fileArray.size();
        backupMCPDatabase(m_isEncrypted, m_password);
        // The provider blob is written whole into the working folder.
        for (qsizetype i = before; i < m_fileArray.size(); ++i) {
            if (QFileInfo(m_fileArray[i]->tempTargetPath()).isFile())
                m_ready.insert(int(i));
        }
        PCLogControl::outputLog("backupMCPDatabase time: %lld ms", qint64(timer.elapsed()));
    }
    reportPercent(100);
    PCLogControl::outputLog("backup leave");
}

bool BREFileBackup::convertStoredCopy(WSItemFile& file, const QString& key)
{
    const QString stored = file.targetPath();
    const QString working = m_tempTargetFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    file.setTempTargetPath(working);
    // The stored copy is converted into a working file of a fresh name; the
    // commit makes that name the row's.
    if (m_eChangePsd == 1)
        Encrypt::encryptExistFile(file, key);
    else
        Encrypt::decryptExistFile(file, key);
    if (!QFileInfo(working).isFile())
        return false;
    if (m_eChangePsd == 2) {
        // The plain copy is cut to the row's size: the cipher's fill of the
        // last block is not the user's data.
        const qint64 plainSize = qint64(file.size());
        const qint64 decrypted = QFileInfo(working).size();
        if (decrypted < plainSize || decrypted - plainSize >= 16 || !QFile::resize(working, plainSize)) {
            QFile::remove(working);
            return false;
        }
    }
    file.setTargetPath(m_lastTargetFolder + QLatin1Char('/') + lastComponent(working));
    Q_UNUSED(stored);
    return true;
}

void BREFileBackup::onFinished(bool finished)
{
    restoreLatestBackupFiles(finished);
}

void BREFileBackup::backupLatestBackupFiles()
{
    QDir working(m_tempTargetFolder);
    if (working.exists())
        working.removeRecursively();
    QDir().mkpath(m_tempTargetFolder);
    // No transaction is open here, so the file is whole.
    if (!QFile::copy(m_BRESupportDir + QLatin1Char('/') + kDatabaseName, snapshotPath()))
        PCLogControl::outputLog("copy error");
}

void BREFileBackup::restoreLatestBackupFiles(bool finished)
{
    if (!finished || !moveFileInMac())
        putSnapshotBack();
    deleteNotExitedOldFile();
    QDir(m_tempTargetFolder).removeRecursively();
}

void BREFileBackup::recoverUnfinishedJob()
{
    if (QFileInfo(snapshotPath()).isFile()) {
        PCLogControl::outputLog("BREFileBackup: rolling an unfinished backup back");
        putSnapshotBack();
    }
    deleteNotExitedOldFile();
}

void BREFileBackup::putSnapshotBack()
{
    const QString snapshot = snapshotPath();
    if (!QFileInfo(snapshot).isFile())
        return;
    const QString database = m_BRESupportDir + QLatin1Char('/') + kDatabaseName;
    m_db->close();
    // A journal left beside the database belongs to it, not to the snapshot.
    QFile::remove(database + QStringLiteral("-journal"));
    if (!renameOver(snapshot, database))
        PCLogControl::outputLog("BREFileBackup: the snapshot of backup.db could not be put back");
    m_db->openDeviceDB();
}

bool BREFileBackup::isUnreadablePhoneFile(const QString& path)
{
    if (path.isEmpty() || !m_device || !m_device->available() || !isItemExisted(path))
        return false;
    OBLError error;
    return !m_device->attributesOfItemAtDevicePath(path, &error).has_value();
}

bool BREFileBackup::moveFileInMac()
{
    // 1. The new copies into the folder of stored copies, under names no row
    //    uses yet (the provider blob replaces its own by rename).
    QList<int> moved;
    for (int index : std::as_const(m_ready)) {
        WSItemFile& file = *m_fileArray[index];
        const QString destination = m_lastTargetFolder + QLatin1Char('/') + lastComponent(file.tempTargetPath());
        if (!renameOver(file.tempTargetPath(), destination)) {
            PCLogControl::outputLog("BREFileBackup: could not move %s into place", qUtf8Printable(file.tempTargetPath()));
            continue;
        }
        file.setTargetPath(destination);
        moved.append(index);
    }
    seam("commit-moved");

    // 2. Rows and marker in one transaction.
    QSet<QString> kept;
    for (const auto& file : std::as_const(m_fileArray)) {
        if (file->sourceExisted() || file->path().isEmpty())
            kept.insert(lastComponent(file->targetPath()));
    }
    m_db->lockDatabase();
    bool ok = m_db->beginTransaction();
    for (int index : std::as_const(moved)) {
        WSItemFile& file = *m_fileArray[index];
        file.setName(file.currName());
        file.setSize(file.currSize());
        file.setAnchor(file.currModifiedTime());
        if (file.fileId() == 0 && file.path().isEmpty()) {
            // The provider blob: one row, found by its stored name.
            for (const auto& row : m_db->getItemFiles(QString())) {
                if (row->path().isEmpty() && lastComponent(row->targetPath()) == lastComponent(file.targetPath()))
                    file.setFileId(row->fileId());
            }
        }
        ok = ok && (file.fileId() != 0 ? m_db->modifyItemFile(file) : m_db->addItemFile(file));
    }
    for (const auto& row : m_db->getItemFiles(QString())) {
        if (!ok)
            break;
        if (kept.contains(lastComponent(row->targetPath())))
            continue;
        bool replaced = false;
        for (int index : std::as_const(moved))
            replaced = replaced || m_fileArray[index]->fileId() == row->fileId();
        if (replaced)
            continue;
        if (isUnreadablePhoneFile(row->path()))
            continue;
        ok = m_db->deleteItemFile(row->fileId());
    }
    if (ok) {
        m_job->setJobDesc(m_newJobDesc);
        ok = m_hasJobRow ? m_db->modifyJob(*m_job) : m_db->addJob(*m_job);
    }
    ok = ok && m_db->commit();
    if (!ok)
        m_db->rollback();
    m_db->unlockDatabase();
    if (!ok) {
        PCLogControl::outputLog("BREFileBackup: the commit of backup.db failed");
        return false;
    }
    m_hasJobRow = true;
    seam("commit-written");
    // The commit is durable: the snapshot no longer describes the job.
    QFile::remove(snapshotPath());
    return true;
}

void BREFileBackup::deleteNotExitedOldFile()
{
    // Without a readable table every copy would look unnamed.
    if (!m_db->tableExists(QStringLiteral("tDBItemFile")))
        return;
    QSet<QString> named;
    for (const auto& row : m_db->getItemFiles(QString()))
        named.insert(lastComponent(row->targetPath()));
    const QStringList stored = QDir(m_lastTargetFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stored) {
        if (!named.contains(name))
            removeTargetFile(m_lastTargetFolder + QLatin1Char('/') + name);
    }
}
