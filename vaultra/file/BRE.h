#pragma once
// The identity, state and options of one file job, shared by the backup and
// the restore worker. cancel() may come from any thread; the worker's loops
// read the flag between files.
#include <QString>

#include <atomic>

class BREDelegate;

class BRE
{
public:
    // status
    static constexpr int statusIdle = 0;
    static constexpr int statusBackup = 1;
    static constexpr int statusRestore = 2;
    // fileKind flags
    static constexpr quint64 fileKindFiles = 1;
    static constexpr quint64 fileKindAppFiles = 2;
    static constexpr quint64 fileKindPhotoEvent = 4;

    explicit BRE(const QString& jobId);
    virtual ~BRE();
    BRE(const BRE&) = delete;
    BRE& operator=(const BRE&) = delete;

    // NO, logging "the engine is running!", when a job runs already.
    virtual bool start();
    virtual void cancel();

    int status() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    int workType() const { return m_workType; }
    void setWorkType(int value) { m_workType = value; }
    const QString& jobId() const { return m_jobId; }
    // The file-backup pass phrase of an encrypted job; null otherwise.
    const QString& passPhrase() const { return m_passPhrase; }
    void setPassPhrase(const QString& value) { m_passPhrase = value; }
    bool isEncrypted() const { return m_isEncrypted; }
    bool isCancelled() const { return m_cancel; }
    qint64 progress() const { return m_progress; }
    // Not owned: the operation that runs the worker outlives it.
    BREDelegate* delegate() const { return m_delegate; }
    void setDelegate(BREDelegate* value) { m_delegate = value; }
    quint64 fileKind() const { return m_fileKind; }
    void setFileKind(quint64 value) { m_fileKind = value; }
    bool isOldBackupVeldra6Up() const { return m_isOldBackupVeldra6Up; }
    void setIsOldBackupVeldra6Up(bool value) { m_isOldBackupVeldra6Up = value; }

protected:
    std::atomic<int> m_status{statusIdle};
    int m_workType = 0;
    QString m_jobId;
    QString m_passPhrase;
    bool m_isEncrypted = false;
    std::atomic<bool> m_cancel{false};
    qint64 m_progress = 0;
    BREDelegate* m_delegate = nullptr;
    quint64 m_fileKind = fileKindFiles;
    bool m_isOldBackupVeldra6Up = false;
};
