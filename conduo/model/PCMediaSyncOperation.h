#pragma once
// The plan for one media item of a synchronisation.
#include "PCRecord.h"

#include "OBLError.h"

enum PCMediaSyncOp : qint32 {
    kPCMediaSyncOpFailed = -1, // the test failed; error holds the reason
    kPCMediaSyncOpNop = 0,
    kPCMediaSyncOpRemoveOnDevice = 1,
    kPCMediaSyncOpRemoveOnHost = 2,
    kPCMediaSyncOpReplaceOnDevice = 3,
    kPCMediaSyncOpReplaceOnHost = 4,
    kPCMediaSyncOpCopyToDevice = 5,
    kPCMediaSyncOpCopyToHost = 6,
};

class PCMediaSyncOperation : public PCRecord
{
    PC_FIELD(qint32, op, setOp)
    PC_FIELD(OBLError, error, setError)
    // Bytes the operation adds to the storage (negative when it frees space).
    PC_FIELD(qint64, sizeDelta, setSizeDelta)
    // Bytes written during the operation (a replacement: the new file's size).
    PC_FIELD(quint64, bufferSize, setBufferSize)
};

using PCMediaSyncOperationPtr = std::shared_ptr<PCMediaSyncOperation>;
