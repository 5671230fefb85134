#include "BARManagerDelegate.h"

BARManagerDelegate::~BARManagerDelegate() = default;

bool BARManagerDelegate::answers(Method) const
{
    return false;
}

void BARManagerDelegate::backupAndRetoreStart(bool) {}
void BARManagerDelegate::backupAndRetoreProgress(qint32) {}

bool BARManagerDelegate::backupAndRetoreIsContinuedWithError(const QVariant&, qint64, const QString&)
{
    return true;
}

void BARManagerDelegate::backupAndRetoreEnd(bool, bool, const QList<qint32>&) {}
void BARManagerDelegate::backupAndRetoreFailed() {}
void BARManagerDelegate::backupAndRetoreFailedASyncDoing() {}
