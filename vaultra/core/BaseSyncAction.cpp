#include "BaseSyncAction.h"

BaseSyncAction::~BaseSyncAction() = default;

qint64 BaseSyncAction::addBatch(const WSObjectList&)
{
    return -1;
}

WSObjectPtr BaseSyncAction::newEditItem(const WSObjectPtr&, qint64)
{
    return {};
}

qint64 BaseSyncAction::editBatch(const WSObjectList&)
{
    return -1;
}

bool BaseSyncAction::getListInParts(const SyncListPart& onPart)
{
    const std::optional<SyncList> listed = getList();
    if (!listed)
        return false;
    onPart(*listed, listed->size());
    return true;
}

bool BaseSyncAction::answers(Optional) const
{
    return false;
}

std::optional<QList<qint64>> BaseSyncAction::itemIDs()
{
    return std::nullopt;
}

void BaseSyncAction::expectItems(const QList<qint64>&) {}

void BaseSyncAction::getBatchData(const SyncList&, const OBLOperation&, const DCDevice*) {}
void BaseSyncAction::startSync(bool) {}
void BaseSyncAction::endSync(bool) {}

bool BaseSyncAction::needCompare()
{
    return false;
}

bool BaseSyncAction::supportASync()
{
    return false;
}

bool BaseSyncAction::addASyncBatch(const WSObjectList&, const QString&, bool)
{
    return false;
}

bool BaseSyncAction::editASyncBatch(const WSObjectList&, const QString&, bool)
{
    return false;
}

bool BaseSyncAction::setOperationSizeOfAsync(qint32)
{
    return false;
}
