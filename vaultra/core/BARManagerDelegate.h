#pragma once
// What the desktop application hears of a backup or restore job. Every
// operation is optional (answers() says which ones a delegate has). Start,
// progress and end arrive on the main thread; so do the refusal of a
// restore (start with false, then backupAndRetoreFailed) and the file-error
// question, for which the job thread waits.
#include <QList>
#include <QString>
#include <QVariant>

class BARManagerDelegate
{
public:
    enum class Method {
        BackupAndRetoreStart,
        BackupAndRetoreProgress,
        BackupAndRetoreIsContinuedWithError,
        BackupAndRetoreEnd,
        BackupAndRetoreFailed,
        BackupAndRetoreFailedASyncDoing,
    };

    virtual ~BARManagerDelegate();
    virtual bool answers(Method method) const;

    // A job starts; false also announces a refused restore.
    virtual void backupAndRetoreStart(bool backup);
    // Overall progress, 0 to 100, never going back within a job.
    virtual void backupAndRetoreProgress(qint32 progress);
    // Go on after a file error?
    virtual bool backupAndRetoreIsContinuedWithError(const QVariant& item, qint64 error, const QString& discription);
    // The job is over; result holds the codes of the categories it moved.
    virtual void backupAndRetoreEnd(bool cancelled, bool isFullDisk, const QList<qint32>& result);
    // A restore was refused: the backup's crypt key does not prove itself.
    virtual void backupAndRetoreFailed();
    virtual void backupAndRetoreFailedASyncDoing();
};
