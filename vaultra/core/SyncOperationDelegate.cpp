#include "SyncOperationDelegate.h"

SyncOperationDelegate::~SyncOperationDelegate() = default;

bool SyncOperationDelegate::answers(Method) const
{
    return false;
}

void SyncOperationDelegate::syncOperationProgress(qint32) {}
void SyncOperationDelegate::syncOperationEnd(bool) {}
void SyncOperationDelegate::syncOperationReport(const QVariant&) {}

bool SyncOperationDelegate::isContinuedWithError(const QVariant&, qint64, const QString&)
{
    return true;
}
