#pragma once
// The manager's side of the category transfers and of the file operation.
// Every operation is optional: answers() says which ones a delegate has.
#include <QString>
#include <QVariant>

class SyncOperationDelegate
{
public:
    enum class Method { SyncOperationProgress, SyncOperationEnd, SyncOperationReport, IsContinuedWithError };

    virtual ~SyncOperationDelegate();
    virtual bool answers(Method method) const;

    // Progress of the category, 0 to 100.
    virtual void syncOperationProgress(qint32 progress);
    // The transfer is over; cancelled when the job was cancelled or the phone went.
    virtual void syncOperationEnd(bool cancelled);
    // Reserved: never sent by a transfer.
    virtual void syncOperationReport(const QVariant& report);
    // Asked by the file operation only: go on after a file error?
    virtual bool isContinuedWithError(const QVariant& item, qint64 error, const QString& discription);
};
