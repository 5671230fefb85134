#include "BREFileBackup.h"

#include "BARManager.h"
#include "BREDatabase.h"
#include "BREDelegate.h"
#include "Encrypt.h"
#include "DCDevice.h"
#include "OBLError.h"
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
const QString kBackupNoPassMarker = QStringLiteral("nil");
const QString kBackupDatabaseName = QStringLiteral("backup.db");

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

std::optional<qint64> backupAvailableBytes(const QString& folder)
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
unsigned backupTicksOf(const QElapsedTimer& timer)
{
    return unsigned(timer.elapsed() * 60 / 1000);
}

QString storedNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Replaces the destination in one step (rename(2)); false when the source
// could not be moved.
bool renameOverStored(const QString& source, const QString& destination)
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

BREFileBackup::BREFileBackup(const QString& jobId, std::shared_ptr<DCDevice> device)
    : BREFile(jobId, std::move(device))
{
    setRule(1);
    setWorkType(1);
}

BREFileBackup::~BREFileBackup() = default;

QString BREFileBackup::snapshotPath() const
{
    return m_tempTargetFolder + QLatin1Char('/') + kBackupDatabaseName;
}

bool BREFileBackup::start()
{
    PCLogControl::outputLog("backup start enter");
    if (m_status != 0) {
        PCLogControl::outputLog("the engine is running!");
        return false;
    }
    // cancel is left as it is: a cancel that came before the run ends it.
    m_totalSize = 0;
    m_totalNum = 0;
    m_copyNum = 0;
    m_eChangePsd = 0;
    m_abandoned = false;
    m_ready.clear();
    m_converted.clear();
    m_status = 1;

    recoverUnfinishedJob();
    backupLatestBackupFiles();

    // The marker of the stored copies is read now and written only by the
    // commit, together with the copies it describes.
    const WSJobPtr stored = m_db->getJob(m_jobId);
    m_newJobDesc = m_passPhrase.isEmpty() ? kBackupNoPassMarker : m_passPhrase;
    m_hasJobRow = stored != nullptr;
    if (stored) {
        m_job = stored;
        if (!m_passPhrase.isEmpty() && stored->jobDesc() == kBackupNoPassMarker)
            m_eChangePsd = 1;
        else if (m_passPhrase.isEmpty() && !stored->jobDesc().isEmpty() && stored->jobDesc() != kBackupNoPassMarker)
            m_eChangePsd = 2;
    } else {
        m_job = std::make_shared<WSJob>();
        m_job->setJobId(m_jobId);
    }
    m_isEncrypted = !m_passPhrase.isEmpty();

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
    reportProgress(0);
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
        reportProgress(20 * i / n);
        WSItemFile& file = *m_fileArray[i];
        reportFile(m_fileArray[i], reportOf(file), nullptr, true);
        if (m_workType > 1)
            continue;
        if (!isNeedBackup(file) && m_eChangePsd != 1 && m_eChangePsd != 2)
            continue;
        m_totalSize += file.currSize();
        m_totalNum += 1;
    }

    bool copying = !m_cancel;
    if (copying) {
        const std::optional<qint64> available = backupAvailableBytes(m_BRESupportDir);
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
        reportProgress(20);
        const QString deviceKey = m_device ? BARManager::getCryptKeyByUUID(m_device->deviceUUID()) : QString();
        const bool plain = m_passPhrase.isEmpty();
        QDir().mkpath(m_lastTargetFolder);
        for (qsizetype h = 0; h < n; ++h) {
            if (stopped())
                break;
            reportProgress(20 + 80 * h / n);
            WSItemFile& file = *m_fileArray[h];
            bool copied = false;
            if (isNeedBackup(file)) {
                PCLogControl::outputLog("copyFile2PC:source:%s, dest:%s", qUtf8Printable(file.path()),
                                        qUtf8Printable(file.tempTargetPath()));
                QElapsedTimer timer;
                timer.start();
                // A plain copy lands at once under a fresh stored name among
                // the stored copies: no row names it before the commit, and
                // a job that does not finish removes it with the other
                // unnamed copies. That spares a move of every file twice.
                const QString destination = plain ? m_lastTargetFolder + QLatin1Char('/') + Encrypt::newStoredName()
                                                  : file.tempTargetPath();
                copied = copyFile2PC(m_fileArray[h], file.path(), destination, plain);
                PCLogControl::outputLog("debug xfer time: name(%s), size(%lld), costTime(%u)",
                                        qUtf8Printable(file.currName()), qint64(file.currSize()), backupTicksOf(timer));
                if (copied && plain) {
                    Encrypt::takeStoredCopy(file, destination);
                    m_ready.insert(int(h));
                } else if (copied) {
                    timer.restart();
                    // A fresh stored name: the copy the row names stays
                    // untouched until the commit.
                    if (Encrypt::encryptFile(file, deviceKey)
                        && QFileInfo(file.tempTargetPath()).isFile())
                        m_ready.insert(int(h));
                    else
                        copied = false;
                    PCLogControl::outputLog("debug encrypt time: name(%s), size(%lld), costTime(%u)",
                                            qUtf8Printable(file.currName()), qint64(file.currSize()), backupTicksOf(timer));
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
                    m_converted.insert(int(h));
                } else {
                    PCLogControl::outputLog("BREFileBackup: the stored copy of %s could not follow the encryption change",
                                            qUtf8Printable(file.currName()));
                    m_abandoned = true;
                }
                m_copyNum += 1;
                if (m_eChangePsd == 2)
                    PCLogControl::outputLog("debug decrypt time:name(%s), size(%lld), costTime(%u)",
                                            qUtf8Printable(file.currName()), qint64(file.currSize()),
                                            backupTicksOf(timer));
            }
        }
    }

    if (!m_cancel && !m_abandoned) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype before = m_fileArray.size();
        backupMCPDatabase(m_isEncrypted, m_passPhrase);
        // The provider blob is written whole into the working folder.
        for (qsizetype i = before; i < m_fileArray.size(); ++i) {
            if (QFileInfo(m_fileArray[i]->tempTargetPath()).isFile())
                m_ready.insert(int(i));
        }
        PCLogControl::outputLog("backupMCPDatabase time: %lld ms", qint64(timer.elapsed()));
    }
    reportProgress(100);
    PCLogControl::outputLog("backup leave");
}

bool BREFileBackup::convertStoredCopy(WSItemFile& file, const QString& key)
{
    // Into a working file of a fresh name; the commit makes it the row's.
    const bool converted = m_eChangePsd == 1 ? Encrypt::encryptExistFile(file, key, m_tempTargetFolder)
                                             : Encrypt::decryptExistFile(file, key, m_tempTargetFolder);
    const QString working = file.tempTargetPath();
    if (!converted || !QFileInfo(working).isFile())
        return false;
    if (m_eChangePsd == 2 && QFileInfo(working).size() != qint64(file.size())) {
        // A plain copy is exactly the row's size; the cipher's fill of the
        // last block is not the user's data.
        const qint64 plainSize = qint64(file.size());
        const qint64 fill = QFileInfo(working).size() - plainSize;
        bool onlyFill = fill > 0 && fill < 16;
        if (onlyFill) {
            QFile copy(working);
            onlyFill = copy.open(QIODevice::ReadOnly) && copy.seek(plainSize) && copy.read(fill).count(' ') == fill;
        }
        if (!onlyFill || !QFile::resize(working, plainSize)) {
            QFile::remove(working);
            return false;
        }
    }
    return true;
}

QVariantMap BREFileBackup::reportOf(const WSItemFile& file) const
{
    const QString stored = file.targetPath().isEmpty() ? QString() : storedNameOf(file.targetPath());
    return discription(file.path(), file.tempTargetPath(), stored);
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
    if (!QFile::copy(m_BRESupportDir + QLatin1Char('/') + kBackupDatabaseName, snapshotPath()))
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
    const QString database = m_BRESupportDir + QLatin1Char('/') + kBackupDatabaseName;
    m_db->closeDatabase();
    // A journal left beside the database belongs to it, not to the snapshot.
    QFile::remove(database + QStringLiteral("-journal"));
    if (!renameOverStored(snapshot, database))
        PCLogControl::outputLog("BREFileBackup: the snapshot of backup.db could not be put back");
    m_db->openDeviceDB();
}

bool BREFileBackup::moveFileInMac()
{
    // 1. The new copies into the folder of stored copies, under names no row
    //    uses yet (the provider blob replaces its own by rename).
    QList<int> moved;
    for (int index : std::as_const(m_ready)) {
        WSItemFile& file = *m_fileArray[index];
        if (file.targetPath().isEmpty())
            file.setTargetPath(m_lastTargetFolder + QLatin1Char('/') + storedNameOf(file.tempTargetPath()));
        // A plain copy was fetched into its place.
        const bool inPlace = file.tempTargetPath() == file.targetPath();
        if (!inPlace && !renameOverStored(file.tempTargetPath(), file.targetPath())) {
            PCLogControl::outputLog("BREFileBackup: could not move %s into place",
                                    qUtf8Printable(file.tempTargetPath()));
            continue;
        }
        moved.append(index);
    }
    seam("commit-moved");

    // 2. Rows and marker in one transaction. A row stays when a record of
    //    this job names its copy (a phone file that could not be read this
    //    time is such a record, as stored).
    QSet<QString> kept;
    for (int index : std::as_const(moved))
        kept.insert(storedNameOf(m_fileArray[index]->targetPath()));
    for (qsizetype i = 0; i < m_fileArray.size(); ++i) {
        const WSItemFile& file = *m_fileArray[i];
        if (!moved.contains(int(i)) && file.targetExisted() && file.sourceExisted())
            kept.insert(storedNameOf(file.previousTargetPath().isEmpty() ? file.targetPath()
                                                                           : file.previousTargetPath()));
    }
    const QList<WSItemFilePtr> rows = m_db->getItemFiles(QString());
    const bool committed = m_db->runInTransaction([&](BREDatabase& db) {
        for (int index : std::as_const(moved)) {
            WSItemFile& file = *m_fileArray[index];
            // A converted copy still holds the file as last stored.
            if (!m_converted.contains(index)) {
                file.setName(file.currName());
                file.setSize(file.currSize());
                file.setAnchor(file.currModifiedTime());
            }
            if (file.fileId() == 0 && file.path().isEmpty()) {
                // The provider blob: one row, found by its stored name.
                for (const auto& row : rows) {
                    if (row->path().isEmpty() && storedNameOf(row->targetPath()) == storedNameOf(file.targetPath()))
                        file.setFileId(row->fileId());
                }
            }
            if (!(file.fileId() != 0 ? db.modifyItemFile(file) : db.addItemFile(file)))
                return false;
        }
        for (const auto& row : rows) {
            bool rewritten = false;
            for (int index : std::as_const(moved))
                rewritten = rewritten || m_fileArray[index]->fileId() == row->fileId();
            if (rewritten || kept.contains(storedNameOf(row->targetPath())))
                continue;
            if (!db.deleteItemFile(row->fileId()))
                return false;
        }
        m_job->setJobDesc(m_newJobDesc);
        return m_hasJobRow ? db.modifyJob(*m_job) : db.addJob(*m_job);
    });
    if (!committed) {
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
        named.insert(storedNameOf(row->targetPath()));
    const QStringList stored =
        QDir(m_lastTargetFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : stored) {
        if (!named.contains(name))
            removeTargetFile(m_lastTargetFolder + QLatin1Char('/') + name);
    }
}
