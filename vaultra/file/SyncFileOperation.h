#pragma once
// The file part of a backup or restore as one operation beside the category
// transfers: it makes the worker of the job's direction (BREFileBackup or
// BREFileRestore), gives it the manager's options, runs it on the calling
// thread, turns its reports into the manager's SyncOperationDelegate calls
// and counts the files seen and copied per kind.
//
// Options (the manager's parameter list, by position): 0 the worker's work
// type, 1 the backup root (the worker finds the root itself), 2 overwrite
// files already on the phone, 3 encrypted, 4 the worker's file kinds, 5 the
// restored backup came from a phone with UI version 6 or above. Entries from
// 3 on apply only when the list holds them.
#include "BREDelegate.h"
#include "OBLOperation.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>

class BRE;
class DCDevice;
class SyncOperationDelegate;

// Counts of one job: files copied without error and files seen in the
// counting pass, by kind.
struct _BREFileReport
{
    quint64 copyPhotoNum = 0;
    quint64 copyVideoNum = 0;
    quint64 copyMusicNum = 0;
    quint64 copyDocNum = 0;
    quint64 allPhotoNum = 0;
    quint64 allVideoNum = 0;
    quint64 allMusicNum = 0;
    quint64 allDocNum = 0;
};

class SyncFileOperation : public OBLOperation, public BREDelegate
{
public:
    // The pass phrase of an encrypted file job: it marks the job encrypted
    // in backup.db and keys the gallery provider blob. Stored backups rely
    // on this exact text.
    static const QString filePassPhrase;

    SyncFileOperation(QString phone, std::shared_ptr<DCDevice> device, bool isBackup, QVariantList extraParam);
    ~SyncFileOperation() override;

    // Runs the job on this thread; the counts stay valid as long as the
    // operation. The argument is not consulted.
    const _BREFileReport* mainFunction(const OBLOperation& operation);
    // Marks the operation cancelled and stops a running worker at its next file.
    void cancel();
    bool isCancel() const { return m_isCancel; }
    bool isOverwrite() const { return m_isOverwrite; }
    const _BREFileReport& fileReport() const { return m_fileReport; }

    SyncOperationDelegate* delegate() const { return m_delegate; }
    void setDelegate(SyncOperationDelegate* delegate) { m_delegate = delegate; }

    // BREDelegate
    bool answers(BREDelegate::Method method) const override;
    void progress(const QString& jobId, qint64 progress) override;
    void reportProgress(const QString& jobId, const WSItemFilePtr& file, const QVariantMap& discription,
                        const OBLError* error, bool isAll) override;
    bool isContinuedWithError(const QString& jobId, qint64 error, const QVariantMap& discription) override;
    bool itemChanged(const QString& jobId, qint64 changeType, const QVariantMap& itemAttrDic) override;

protected:
    void main() override;

private:
    void runJob();

    bool m_isBackup;
    SyncOperationDelegate* m_delegate = nullptr;
    std::shared_ptr<DCDevice> m_device;
    QString m_deviceUUID;
    // The worker exists only while the job runs. operQueue serialises its
    // release against cancel, so a cancel never reaches a released worker.
    std::unique_ptr<BRE> m_BREFileOperation;
    std::mutex m_operQueue;
    QVariantList m_extraParams;
    std::atomic<bool> m_isCancel{false};
    bool m_isOverwrite = false;
    _BREFileReport m_fileReport;
};
