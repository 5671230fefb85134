#include "BREDelegate.h"

BREDelegate::~BREDelegate() = default;

bool BREDelegate::answers(Method) const
{
    return false;
}

void BREDelegate::progress(const QString&, qint64) {}

void BREDelegate::reportProgress(const QString&, const WSItemFilePtr&, const QVariantMap&, const OBLError*, bool) {}

bool BREDelegate::isContinuedWithError(const QString&, qint64, const QVariantMap&)
{
    return true;
}

bool BREDelegate::itemChanged(const QString&, qint64, const QVariantMap&)
{
    return true;
}
