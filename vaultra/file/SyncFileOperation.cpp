#include "SyncFileOperation.h"

#include "BREFile.h"
#include "BREFileBackup.h"
#include "BREFileRestore.h"
#include "DCDevice.h"
#include "OBLError.h"
#include "PCLogControl.h"
#include "SyncOperationDelegate.h"
#include "WSItemFile.h"

#include <QElapsedTimer>

#include <exception>

const QString SyncFileOperation::filePassPhrase = QStringLiteral("qzv");

SyncFileOperation::SyncFileOperation(QString phone, std::shared_ptr<DCDevice> device, bool isBackup,
                                     QVariantList extraParam)
    : m_isBackup(isBackup), m_device(std::move(device)), m_deviceUUID(std::move(phone)),
      m_extraParams(std::move(extraParam))
{
    PCLogControl::outputLog("deviceID get from UI: %s", qUtf8Printable(m_deviceUUID));
    if (m_extraParams.size() > 2)
        m_isOverwrite = m_extraParams.at(2).toBool();
}

SyncFileOperation::~SyncFileOperation() = default;

void SyncFileOperation::main()
{
    mainFunction(*this);
}

const _BREFileReport* SyncFileOperation::mainFunction(const OBLOperation&)
{
    try {
        runJob();
    } catch (const std::exception& e) {
        PCLogControl::outputLog("SyncFileOperation: the job ended by an exception: %s", e.what());
    } catch (...) {
        PCLogControl::outputLog("SyncFileOperation: the job ended by an exception");
    }
    return &m_fileReport;
}

void SyncFileOperation::runJob()
{
    QElapsedTimer elapsed;
    elapsed.start();
    {
        const std::scoped_lock lock(m_operQueue);
        m_BREFileOperation.reset();
    }

    PCLogControl::outputLog("test BRE start");
    std::unique_ptr<BREFile> worker;
    if (m_isBackup)
        worker = std::make_unique<BREFileBackup>(m_deviceUUID, m_device);
    else
        worker = std::make_unique<BREFileRestore>(m_deviceUUID, m_device);
    worker->setDelegate(this);
    if (!m_extraParams.isEmpty()) {
        worker->setWorkType(m_extraParams.at(0).toInt());
        if (m_extraParams.size() >= 4)
            worker->setPassPhrase(m_extraParams.at(3).toBool() ? filePassPhrase : QString());
        if (m_extraParams.size() >= 5)
            worker->setFileKind(m_extraParams.at(4).toULongLong());
        if (m_extraParams.size() >= 6)
            worker->setIsOldBackupVeldra6Up(m_extraParams.at(5).toBool());
    }
    BREFile* running = worker.get();
    {
        const std::scoped_lock lock(m_operQueue);
        m_BREFileOperation = std::move(worker);
        // A cancel that came while the worker was being made.
        if (m_isCancel)
            running->cancel();
    }
    running->start();

    PCLogControl::outputLog("test BRE end");
    {
        const std::scoped_lock lock(m_operQueue);
        m_BREFileOperation.reset();
    }
    PCLogControl::outputLog("%s time: %.3f s", m_isBackup ? "Backup" : "restore", double(elapsed.elapsed()) / 1000.0);

    if (m_delegate && m_delegate->answers(SyncOperationDelegate::Method::SyncOperationEnd)) {
        PCLogControl::outputLog("_delegate syncOperationEnd");
        m_delegate->syncOperationEnd(m_isCancel);
    }
}

void SyncFileOperation::cancel()
{
    m_isCancel = true;
    {
        const std::scoped_lock lock(m_operQueue);
        if (m_BREFileOperation)
            m_BREFileOperation->cancel();
    }
    OBLOperation::cancel();
}

bool SyncFileOperation::answers(BREDelegate::Method) const
{
    return true;
}

void SyncFileOperation::progress(const QString&, qint64 progress)
{
    if (m_delegate && m_delegate->answers(SyncOperationDelegate::Method::SyncOperationProgress))
        m_delegate->syncOperationProgress(qint32(progress));
}

void SyncFileOperation::reportProgress(const QString&, const WSItemFilePtr&, const QVariantMap& discription,
                                       const OBLError* error, bool isAll)
{
    if (!isAll && error)
        return;
    // The file's name is "name", else "source". A stored name carries no
    // extension (a UUID), so a report whose name tells no kind is classified
    // by the phone's path, which is its "source" in a backup and its "dest"
    // in a restore.
    QString name = discription.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = discription.value(QStringLiteral("source")).toString();
    for (const char* key : {"source", "dest"}) {
        if (NSString_FileTypeBRE::typeOfItemEx(name) != 0)
            break;
        name = discription.value(QLatin1String(key)).toString();
    }
    const int kind = NSString_FileTypeBRE::typeOfItemEx(name);
    quint64* counter = nullptr;
    switch (kind) {
    case 3:
        counter = isAll ? &m_fileReport.allDocNum : &m_fileReport.copyDocNum;
        break;
    case 2:
        counter = isAll ? &m_fileReport.allMusicNum : &m_fileReport.copyMusicNum;
        break;
    case 1:
        if (NSString_FileTypeBRE::photoItemP(name))
            counter = isAll ? &m_fileReport.allPhotoNum : &m_fileReport.copyPhotoNum;
        else
            counter = isAll ? &m_fileReport.allVideoNum : &m_fileReport.copyVideoNum;
        break;
    default:
        break;
    }
    if (counter)
        ++*counter;
}

bool SyncFileOperation::isContinuedWithError(const QString& jobId, qint64 error, const QVariantMap& discription)
{
    if (!m_delegate || !m_delegate->answers(SyncOperationDelegate::Method::IsContinuedWithError))
        return true;
    // The details go on as "key=value" pairs; none gives no text.
    QStringList details;
    for (auto entry = discription.cbegin(); entry != discription.cend(); ++entry)
        details.append(entry.key() + QLatin1Char('=') + entry.value().toString());
    const bool answer = m_delegate->isContinuedWithError(jobId, error, details.join(QStringLiteral(", ")));
    if (!answer)
        m_isCancel = true;
    return answer;
}

bool SyncFileOperation::itemChanged(const QString&, qint64 changeType, const QVariantMap&)
{
    return !(changeType == 1 && !m_isOverwrite);
}
