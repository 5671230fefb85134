#pragma once
// Moves the items of one backup category between its phone store and its
// Mac store. A backup rebuilds the category's work folder from the phone,
// copying unchanged items (same non-zero stamp) from the previous backup; a
// restore optionally matches items the phone already has, edits them
// (overwrite) or leaves them (merge), and adds the rest in batches of at most
// gMaxBatchNum.
//
// Runs on the calling thread: mainFunction with the job's operation as the
// cancellation source, or queued, when main() runs it with itself. The end
// is reported to the delegate on every way out, an exception of a store
// included.
#include "BaseSyncAction.h"
#include "OBLOperation.h"

#include <atomic>

class BaseSyncMac;
class BaseSyncPhone;
class DCDevice;
class SyncOperationDelegate;

// The batch size of every batched phone write.
extern int gMaxBatchNum;

class SyncOperation : public OBLOperation
{
public:
    SyncOperation(std::shared_ptr<BaseSyncAction> phone, std::shared_ptr<BaseSyncAction> mac, bool isBackup,
                  std::shared_ptr<DCDevice> device, bool isOverWrite);
    ~SyncOperation() override;

    // True when the source listed at least one item and the transfer reached
    // its item loop (also when cancelled later); false when the source was
    // empty, could not be listed, or the transfer stopped before listing.
    bool mainFunction(const OBLOperation& operation);

    SyncOperationDelegate* delegate() const { return m_delegate; }
    void setDelegate(SyncOperationDelegate* delegate) { m_delegate = delegate; }

    // After the run: a listing failed (source, or the phone's in a restore),
    // or a store threw. The category is then not complete.
    bool failed() const { return m_failed; }
    // Restore writes (items, batches count by their items) and failed ones.
    qint64 writeCount() const { return m_writeCount; }
    qint64 failedWriteCount() const { return m_failedWriteCount; }

protected:
    void main() override;

private:
    bool isStopped(const OBLOperation& operation) const;
    bool backupSteps(const OBLOperation& operation, bool& cancelled);
    bool restoreSteps(const OBLOperation& operation, bool& cancelled);
    void progress(qint32 percent);
    void countWrite(qint64 status, qint64 items);

    std::shared_ptr<BaseSyncAction> m_phone;
    std::shared_ptr<BaseSyncAction> m_mac;
    std::shared_ptr<DCDevice> m_device;
    bool m_isBackup;
    bool m_isOverWrite;
    SyncOperationDelegate* m_delegate = nullptr;
    std::atomic<bool> m_failed{false};
    qint64 m_writeCount = 0;
    qint64 m_failedWriteCount = 0;
};
