#pragma once
// One category of a migration as a queued task: the items of a backup
// source (read from an iPhone backup) are matched against the phone-side
// store of the same category, rewritten (overwrite) or left, and the rest
// added, in batches where the store takes them and inside one asynchronous
// transaction where the store offers one.
//
// The task stops at its next test once it is cancelled or the device is no
// longer available, and reports the end with byCancel set.
#include "BaseSyncAction.h"
#include "OBLOperation.h"

#include <QString>

#include <atomic>
#include <memory>

class DCDevice;

// What one task did with its category's items, so that the end can be told
// as it was: "done" only when items of the backup are on the phone, else
// what was left out and why.
struct iPhoneMigrationOutcome
{
    // Items of the category in the backup.
    qint64 found = 0;
    // On the phone now: written, rewritten, or there already.
    qint64 moved = 0;
    // Refused by the phone, or not readable from the backup.
    qint64 failed = 0;
    // Left out on purpose (see reason).
    qint64 skipped = 0;
    // Why items were left out, and why items failed, as localisation keys;
    // empty: no reason known.
    QString skipReason;
    QString failReason;

    iPhoneMigrationOutcome& operator+=(const iPhoneMigrationOutcome& other);
};

// Where the migration's tasks report (the manager); called on the task's thread.
class iPhoneMigrationOperationDelegate
{
public:
    virtual ~iPhoneMigrationOperationDelegate();
    virtual void iPhoneMigrationOperationStart(int kind) = 0;
    virtual void iPhoneMigrationOperationProgress(int kind, quint32 progress) = 0;
    virtual void iPhoneMigrationOperationEnd(int kind, bool byCancel) = 0;
    // Just before the end, what the task did.
    virtual void iPhoneMigrationOperationOutcome(int kind, const iPhoneMigrationOutcome& outcome);
};

class iPhoneMigrationOperation : public OBLOperation
{
public:
    iPhoneMigrationOperation(std::shared_ptr<BaseSyncAction> phone, std::shared_ptr<BaseSyncAction> syncApple,
                             int kind, std::shared_ptr<DCDevice> device, bool isOverWrite);
    ~iPhoneMigrationOperation() override;

    iPhoneMigrationOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(iPhoneMigrationOperationDelegate* delegate) { m_delegate = delegate; }
    int kind() const { return m_kind; }

    // A new UUID in its standard text form; names an asynchronous transaction.
    static QString createUUID();

protected:
    void main() override;

private:
    bool isStopped() const;
    void reportProgress(quint32 percent);
    // The matching walk; without write it only counts the rewrites it would
    // make. False when the walk was stopped.
    bool matchItems(SyncList& items, const SyncList& phoneItems, bool write, bool async, const QString& uuid,
                    qint64 total, qint64& done, qint64& edits, WSObjectList& editList);
    // A batch sent: its items are on the phone, or failed with it.
    void countBatch(qint64 items, bool sent);
    // Items the phone did not take: the reason, unless one was given.
    void refused();

    iPhoneMigrationOutcome m_outcome;
    std::shared_ptr<BaseSyncAction> m_phone;
    std::shared_ptr<BaseSyncAction> m_mac;
    int m_kind;
    std::shared_ptr<DCDevice> m_device;
    bool m_isOverWrite;
    std::atomic<iPhoneMigrationOperationDelegate*> m_delegate{nullptr};
};
