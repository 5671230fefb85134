#include "SyncOperation.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "SyncOperationDelegate.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <exception>

int gMaxBatchNum = 20;

namespace {

// An application-data entry installed from the store is never restored.
const QString kStoreInstalledStamp = QStringLiteral("com.android.vending");

qint64 stampNumber(const QVariant& stamp)
{
    return stamp.toLongLong();
}

bool stampIsText(const QVariant& stamp)
{
    return stamp.typeId() == QMetaType::QString;
}

// Calls the operation when the store offers it, and never lets an exception
// of the store escape, since an end that is reported must not be cut short.
void endSyncOf(BaseSyncAction& store, bool backup)
{
    if (!store.answers(BaseSyncAction::Optional::EndSync))
        return;
    try {
        store.endSync(backup);
    } catch (const std::exception& e) {
        PCLogControl::outputLog("SyncOperation: endSync failed: %s", e.what());
    } catch (...) {
        PCLogControl::outputLog("SyncOperation: endSync failed");
    }
}

} // namespace

SyncOperation::SyncOperation(std::shared_ptr<BaseSyncAction> phone, std::shared_ptr<BaseSyncAction> mac,
                             bool isBackup, std::shared_ptr<DCDevice> device, bool isOverWrite)
    : m_phone(std::move(phone)), m_mac(std::move(mac)), m_device(std::move(device)), m_isBackup(isBackup),
      m_isOverWrite(isOverWrite)
{
}

SyncOperation::~SyncOperation() = default;

void SyncOperation::main()
{
    mainFunction(*this);
}

bool SyncOperation::isStopped(const OBLOperation& operation) const
{
    return operation.isCancelled() || !m_device || !m_device->available();
}

void SyncOperation::progress(qint32 percent)
{
    if (m_delegate && m_delegate->answers(SyncOperationDelegate::Method::SyncOperationProgress))
        m_delegate->syncOperationProgress(percent);
}

void SyncOperation::countWrite(qint64 status, qint64 items)
{
    m_writeCount += items;
    if (status < 0)
        m_failedWriteCount += items;
}

bool SyncOperation::mainFunction(const OBLOperation& operation)
{
    QElapsedTimer timer;
    timer.start();
    bool cancelled = true;
    bool result = false;
    bool started = false;
    m_failed = false;
    m_writeCount = 0;
    m_failedWriteCount = 0;

    try {
        if (!isStopped(operation)) {
            started = true;
            if (m_mac->answers(BaseSyncAction::Optional::StartSync))
                m_mac->startSync(m_isBackup);
            if (m_phone->answers(BaseSyncAction::Optional::StartSync))
                m_phone->startSync(m_isBackup);
            if (!isStopped(operation)) {
                progress(0);
                result = m_isBackup ? backupSteps(operation, cancelled) : restoreSteps(operation, cancelled);
            }
        }
    } catch (const std::exception& e) {
        PCLogControl::outputLog("SyncOperation: %s stopped by an error: %s", qPrintable(m_phone->className()),
                                e.what());
        m_failed = true;
        cancelled = false;
        result = false;
    } catch (...) {
        PCLogControl::outputLog("SyncOperation: %s stopped by an error", qPrintable(m_phone->className()));
        m_failed = true;
        cancelled = false;
        result = false;
    }

    if (started) {
        endSyncOf(*m_mac, m_isBackup);
        endSyncOf(*m_phone, m_isBackup);
    }
    if (!m_isBackup && m_failedWriteCount > 0)
        PCLogControl::outputLog("SyncOperation: restore %s: %lld of %lld writes failed",
                                qPrintable(m_phone->className()), m_failedWriteCount, m_writeCount);
    PCLogControl::outputLog("[Vaultra] SyncOperation %s %s: %.3f s", m_isBackup ? "Backup" : "restore",
                            qPrintable(m_phone->className()), double(timer.elapsed()) / 1000.0);
    if (m_delegate && m_delegate->answers(SyncOperationDelegate::Method::SyncOperationEnd))
        m_delegate->syncOperationEnd(cancelled);
    return result;
}

bool SyncOperation::backupSteps(const OBLOperation& operation, bool& cancelled)
{
    BaseSyncAction& source = *m_phone;
    BaseSyncAction& destination = *m_mac;
    qint64 missing = 0;

    // An item unchanged since the previous backup (same non-zero stamp) is
    // copied from it; the rest comes from the phone.
    auto copyItem = [&](const QString& key, const QVariant& newStamp, const SyncList& old) {
        bool valid = false;
        const qint64 nID = key.toLongLong(&valid);
        if (key.isEmpty() || !valid)
            return;
        const QVariant oldStamp = old.value(key);
        QVariant stamp = newStamp;
        const bool unchanged = oldStamp.isValid() && stampNumber(oldStamp) == stampNumber(newStamp)
                               && stampNumber(newStamp) != 0;
        WSObjectPtr item = unchanged ? destination.get(nID) : source.get(nID);
        if (!item && unchanged) {
            // The old copy does not read: the phone still has the item.
            item = source.get(nID);
        } else if (!item && oldStamp.isValid()) {
            // The phone failed to give it: keep the old copy under its old
            // stamp, so that the next backup asks the phone again.
            item = destination.get(nID);
            stamp = oldStamp;
        }
        if (item)
            destination.add(item, stamp);
        else
            ++missing;
    };
    auto reportMissing = [&] {
        if (missing > 0)
            PCLogControl::outputLog("SyncOperation: %s: %lld items could not be read",
                                    qPrintable(source.className()), missing);
    };

    // A store that lists in parts has its first items copied while the rest
    // is still being read, so the item files are made beside the listing.
    // Fetching ahead needs the whole listing first.
    if (source.answers(BaseSyncAction::Optional::GetListInParts)
        && !source.answers(BaseSyncAction::Optional::GetBatchData)) {
        const SyncList old = destination.getList().value_or(SyncList());
        // The listing's ids alone come back much sooner than the listing:
        // the destination can prepare its item files meanwhile.
        if (source.answers(BaseSyncAction::Optional::ItemIDs)
            && destination.answers(BaseSyncAction::Optional::ExpectItems)) {
            if (const std::optional<QList<qint64>> ids = source.itemIDs())
                destination.expectItems(*ids);
        }
        QSet<QString> listedKeys;
        qint64 done = 0;
        bool stopped = false;
        const bool listed = source.getListInParts([&](const SyncList& part, qint64 total) {
            if (listedKeys.isEmpty())
                listedKeys.reserve(total);
            for (auto it = part.cbegin(); it != part.cend(); ++it) {
                if (isStopped(operation)) {
                    stopped = true;
                    return false;
                }
                const qsizetype before = listedKeys.size();
                listedKeys.insert(it.key());
                if (listedKeys.size() == before)
                    continue;
                copyItem(it.key(), it.value(), old);
                ++done;
                progress(qint32(std::min<qint64>(done * 100 / std::max<qint64>(total, done), 100)));
            }
            return true;
        });
        if (stopped)
            return !listedKeys.isEmpty(); // cancelled stays true
        if (!listed) {
            PCLogControl::outputLog("SyncOperation: %s could not be listed", qPrintable(source.className()));
            m_failed = true;
            cancelled = false;
            return false;
        }
        if (listedKeys.isEmpty()) {
            cancelled = false;
            return false;
        }
        reportMissing();
        cancelled = isStopped(operation);
        if (!cancelled && missing >= done) {
            m_failed = true; // listed, but not one item read
            return false;
        }
        return true;
    }

    const std::optional<SyncList> listed = source.getList();
    if (!listed) {
        PCLogControl::outputLog("SyncOperation: %s could not be listed", qPrintable(source.className()));
        m_failed = true;
        cancelled = false;
        return false;
    }
    const SyncList& list = *listed;
    if (list.isEmpty()) {
        cancelled = false;
        return false;
    }
    if (isStopped(operation))
        return false;

    // An unreadable previous index only costs fetching everything again.
    const SyncList old = destination.getList().value_or(SyncList());
    const QStringList keys = list.keys();
    // The destination prepares its item files while the items are fetched.
    if (destination.answers(BaseSyncAction::Optional::ExpectItems)) {
        QList<qint64> ids;
        ids.reserve(keys.size());
        for (const QString& key : keys) {
            bool valid = false;
            const qint64 nID = key.toLongLong(&valid);
            if (valid)
                ids.append(nID);
        }
        destination.expectItems(ids);
    }
    if (old.isEmpty() && source.answers(BaseSyncAction::Optional::GetBatchData))
        source.getBatchData(list, operation, m_device.get());

    const qint64 n = keys.size();
    for (qint64 i = 0; i < n; ++i) {
        if (isStopped(operation))
            return true; // cancelled stays true
        copyItem(keys[i], list.value(keys[i]), old);
        progress(qint32((i + 1) * 100 / n));
    }
    reportMissing();
    cancelled = isStopped(operation);
    if (!cancelled && missing >= n) {
        // Listed, but not one item could be read: nothing was backed up.
        m_failed = true;
        return false;
    }
    return true;
}

bool SyncOperation::restoreSteps(const OBLOperation& operation, bool& cancelled)
{
    BaseSyncAction& mac = *m_mac;
    BaseSyncAction& phoneStore = *m_phone;
    WSObjectList addBatch;
    WSObjectList editBatch;

    const bool needCompare = mac.answers(BaseSyncAction::Optional::NeedCompare) && mac.needCompare();
    std::optional<SyncList> listed = mac.getList();
    if (!listed) {
        PCLogControl::outputLog("SyncOperation: %s could not be listed", qPrintable(mac.className()));
        m_failed = true;
        cancelled = false;
        return false;
    }
    SyncList backup = std::move(*listed);
    if (backup.isEmpty()) {
        cancelled = false;
        return false;
    }
    if (isStopped(operation))
        return false;

    SyncList phone;
    if (needCompare) {
        std::optional<SyncList> phoneListed = phoneStore.getList();
        if (!phoneListed) {
            // Matching against an unknown phone would add duplicates.
            PCLogControl::outputLog("SyncOperation: %s could not be listed", qPrintable(phoneStore.className()));
            m_failed = true;
            cancelled = false;
            return false;
        }
        phone = std::move(*phoneListed);
    }
    if (isStopped(operation))
        return false;

    QStringList bkeys = backup.keys();
    qint64 n = bkeys.size();
    const qint64 total = n;
    const bool result = n != 0;
    QStringList pkeys = phone.keys();
    qint64 m = pkeys.size();
    qint64 counter = 0;
    bool stopped = false;
    auto advance = [&] {
        progress(qint32(counter * 100 / total));
        ++counter;
    };
    auto sendAdd = [&] {
        const qint64 items = addBatch.size();
        countWrite(phoneStore.addBatch(addBatch), items);
        addBatch.clear();
    };
    auto sendEdit = [&] {
        const qint64 items = editBatch.size();
        countWrite(phoneStore.editBatch(editBatch), items);
        editBatch.clear();
    };

    // Phase 1: back to the phone it came from, unchanged items stay as they are.
    if (needCompare && n > 0 && phoneStore.getRestoreUUID() == mac.getRestoreUUID()) {
        bool removed = false;
        for (const QString& key : std::as_const(bkeys)) {
            if (isStopped(operation)) {
                stopped = true;
                break;
            }
            if (!phone.contains(key))
                continue;
            const qint64 phoneStamp = stampNumber(phone.value(key));
            const qint64 backupStamp = stampNumber(backup.value(key));
            if (phoneStamp != 0 && phoneStamp == backupStamp) {
                phone.remove(key);
                backup.remove(key);
                removed = true;
                advance();
            }
        }
        if (removed) {
            bkeys = backup.keys();
            n = bkeys.size();
            pkeys = phone.keys();
            m = pkeys.size();
        }
    }

    // Phase 2: items the phone already has.
    if (needCompare && n > 0) {
        if (isStopped(operation))
            return result;
        if (phoneStore.answers(BaseSyncAction::Optional::GetBatchData) && !phone.isEmpty())
            phoneStore.getBatchData(phone, operation, m_device.get());
        QSet<QString> matchedPhone;
        QSet<QString> matchedBackup;
        for (qint64 p = 0; p < m && !stopped; ++p) {
            const QString& phoneKey = pkeys[p];
            if (isStopped(operation)) {
                stopped = true;
                break;
            }
            bool validPhone = false;
            const qint64 phoneID = phoneKey.toLongLong(&validPhone);
            if (phoneKey.isEmpty() || !validPhone || matchedPhone.contains(phoneKey))
                continue;
            const WSObjectPtr phoneItem = phoneStore.get(phoneID);
            if (!phoneItem)
                continue;
            for (const QString& backupKey : std::as_const(bkeys)) {
                if (isStopped(operation)) {
                    stopped = true;
                    break;
                }
                bool validBackup = false;
                const qint64 backupID = backupKey.toLongLong(&validBackup);
                if (backupKey.isEmpty() || !validBackup || matchedBackup.contains(backupKey))
                    continue;
                const WSObjectPtr backupItem = mac.get(backupID);
                if (!backupItem || !mac.same(backupItem, phoneItem))
                    continue;
                if (m_isOverWrite) {
                    const QVariant backupStamp = backup.value(backupKey);
                    const qint64 sp = stampNumber(phone.value(phoneKey));
                    const qint64 sb = stampNumber(backupStamp);
                    if ((sp == 0 && sb == 0) || sp != sb) {
                        if (phoneStore.supportEditBatch()) {
                            if (editBatch.size() >= gMaxBatchNum)
                                sendEdit();
                            if (WSObjectPtr edit = phoneStore.newEditItem(backupItem, phoneID))
                                editBatch.append(std::move(edit));
                            else
                                countWrite(-1, 1);
                        } else {
                            countWrite(phoneStore.set(backupItem, backupStamp, phoneID), 1);
                        }
                    }
                }
                backup.remove(backupKey);
                matchedBackup.insert(backupKey);
                matchedPhone.insert(phoneKey);
                advance();
                break;
            }
        }
        if (!matchedBackup.isEmpty()) {
            bkeys = backup.keys();
            n = bkeys.size();
        }
    }

    // Phase 3: the rest is added.
    if (!stopped) {
        for (const QString& key : std::as_const(bkeys)) {
            if (isStopped(operation)) {
                stopped = true;
                break;
            }
            bool valid = false;
            const qint64 nID = key.toLongLong(&valid);
            if (key.isEmpty() || !valid)
                continue;
            const QVariant stamp = backup.value(key);
            if (!(stampIsText(stamp) && stamp.toString() == kStoreInstalledStamp)) {
                WSObjectPtr item = mac.get(nID);
                if (!item) {
                    countWrite(-1, 1);
                } else if (phoneStore.supportAddBatch()) {
                    if (addBatch.size() >= gMaxBatchNum)
                        sendAdd();
                    addBatch.append(std::move(item));
                } else {
                    countWrite(phoneStore.add(item, stamp), 1);
                }
            }
            advance();
        }
    }

    if (phoneStore.supportAddBatch() && !addBatch.isEmpty())
        sendAdd();
    if (phoneStore.supportEditBatch() && !editBatch.isEmpty())
        sendEdit();

    cancelled = isStopped(operation) || stopped;
    if (m_writeCount > 0 && m_failedWriteCount == m_writeCount)
        return false;
    return result;
}
