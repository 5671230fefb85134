#pragma once
// The counters of one drag or transfer operation, shared by the caller and
// the operation.
#include "PCRecord.h"

class PCSyncItemCount : public PCRecord
{
    PC_FIELD(qint32, itemCount, setItemCount)
    PC_FIELD(qint32, itemSuc, setItemSuc)
    // Kept equal to itemCount - itemSuc by the operations.
    PC_FIELD(qint32, itemFail, setItemFail)
    PC_FIELD(qint32, itemExist, setItemExist)
    PC_FIELD(QString, name, setName)
};

using PCSyncItemCountPtr = std::shared_ptr<PCSyncItemCount>;
