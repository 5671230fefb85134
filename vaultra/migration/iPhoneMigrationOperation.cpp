#include "iPhoneMigrationOperation.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "SyncOperation.h"

#include <QElapsedTimer>
#include <QSet>
#include <QUuid>

#include <exception>

iPhoneMigrationOperationDelegate::~iPhoneMigrationOperationDelegate() = default;

void iPhoneMigrationOperationDelegate::iPhoneMigrationOperationOutcome(int, const iPhoneMigrationOutcome&) {}

iPhoneMigrationOutcome& iPhoneMigrationOutcome::operator+=(const iPhoneMigrationOutcome& other)
{
    found += other.found;
    moved += other.moved;
    failed += other.failed;
    skipped += other.skipped;
    if (skipReason.isEmpty())
        skipReason = other.skipReason;
    if (failReason.isEmpty())
        failReason = other.failReason;
    return *this;
}

iPhoneMigrationOperation::iPhoneMigrationOperation(std::shared_ptr<BaseSyncAction> phone,
                                                   std::shared_ptr<BaseSyncAction> syncApple, int kind,
                                                   std::shared_ptr<DCDevice> device, bool isOverWrite)
    : m_phone(std::move(phone)), m_mac(std::move(syncApple)), m_kind(kind), m_device(std::move(device)),
      m_isOverWrite(isOverWrite)
{
}

iPhoneMigrationOperation::~iPhoneMigrationOperation() = default;

QString iPhoneMigrationOperation::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool iPhoneMigrationOperation::isStopped() const
{
    return isCancelled() || !m_device || !m_device->available();
}

void iPhoneMigrationOperation::reportProgress(quint32 percent)
{
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationProgress(m_kind, percent);
}

namespace {

// An id of a listing as the stores take it; none for an empty or
// non-numeric key, which the walks pass over.
std::optional<qint64> migrationItemID(const QString& key)
{
    bool valid = false;
    const qint64 id = key.toLongLong(&valid);
    if (key.isEmpty() || !valid)
        return std::nullopt;
    return id;
}

bool stampsCallForRewrite(const QVariant& source, const QVariant& phone)
{
    const qint64 s = source.toLongLong();
    const qint64 p = phone.toLongLong();
    return s != p || (s == 0 && p == 0);
}

} // namespace

bool iPhoneMigrationOperation::matchItems(SyncList& items, const SyncList& phoneItems, bool write, bool async,
                                          const QString& uuid, qint64 total, qint64& done, qint64& edits,
                                          WSObjectList& editList)
{
    BaseSyncAction& source = *m_mac;
    BaseSyncAction& phone = *m_phone;
    const QStringList ids = items.keys();
    QSet<QString> matchedSource;
    for (const QString& phoneKey : phoneItems.keys()) {
        if (isStopped())
            return false;
        const std::optional<qint64> q = migrationItemID(phoneKey);
        if (!q)
            continue;
        const WSObjectPtr phoneItem = phone.get(*q);
        if (!phoneItem)
            continue;
        for (const QString& sourceKey : ids) {
            if (isStopped())
                return false;
            const std::optional<qint64> s = migrationItemID(sourceKey);
            if (!s || matchedSource.contains(sourceKey))
                continue;
            const WSObjectPtr item = source.get(*s);
            if (!item || !source.same(item, phoneItem))
                continue;
            const QVariant stamp = items.value(sourceKey);
            const bool rewrite = m_isOverWrite && stampsCallForRewrite(stamp, phoneItems.value(phoneKey));
            if (!write) {
                edits += rewrite ? 1 : 0;
            } else if (rewrite && phone.supportEditBatch()) {
                // Counted when its batch goes.
                if (editList.size() >= gMaxBatchNum) {
                    countBatch(editList.size(), async ? phone.editASyncBatch(editList, uuid, false)
                                                      : phone.editBatch(editList) >= 0);
                    editList.clear();
                }
                if (WSObjectPtr edit = phone.newEditItem(item, *q))
                    editList.append(std::move(edit));
            } else if (rewrite) {
                if (phone.set(item, stamp, *q) == 0) {
                    ++m_outcome.moved;
                } else {
                    ++m_outcome.failed;
                    refused();
                }
            } else {
                // On the phone already, and left as it is.
                ++m_outcome.moved;
            }
            items.remove(sourceKey);
            matchedSource.insert(sourceKey);
            if (write) {
                reportProgress(quint32(done * 100 / total));
                ++done;
            }
            break;
        }
    }
    return true;
}

void iPhoneMigrationOperation::countBatch(qint64 items, bool sent)
{
    (sent ? m_outcome.moved : m_outcome.failed) += items;
    if (!sent)
        refused();
}

void iPhoneMigrationOperation::refused()
{
    if (m_outcome.failReason.isEmpty())
        m_outcome.failReason = QStringLiteral("Migration_Phone_Refused");
}

void iPhoneMigrationOperation::main()
{
    QElapsedTimer timer;
    timer.start();
    if (iPhoneMigrationOperationDelegate* receiver = delegate())
        receiver->iPhoneMigrationOperationStart(m_kind);
    bool byCancel = true;
    BaseSyncAction& source = *m_mac;
    BaseSyncAction& phone = *m_phone;

    // Each step returns at a stop; byCancel then stays set.
    const auto steps = [&] {
        if (isStopped())
            return;
        if (source.answers(BaseSyncAction::Optional::StartSync))
            source.startSync(false);
        if (phone.answers(BaseSyncAction::Optional::StartSync))
            phone.startSync(false);
        if (isStopped())
            return;

        reportProgress(0);
        const bool async = phone.answers(BaseSyncAction::Optional::SupportASync) && phone.supportASync();
        const QString uuid = async ? createUUID() : QString();
        const bool needCompare = source.answers(BaseSyncAction::Optional::NeedCompare) && source.needCompare();

        SyncList items = source.getList().value_or(SyncList());
        if (isStopped())
            return;
        const SyncList phoneItems = needCompare ? phone.getList().value_or(SyncList()) : SyncList();
        if (isStopped())
            return;

        qint64 total = items.size();
        m_outcome.found = total;
        byCancel = false;
        qint64 done = 0;
        WSObjectList editList;
        const bool phoneBatchData = phone.answers(BaseSyncAction::Optional::GetBatchData) && !phoneItems.isEmpty();

        if (async) {
            // The phone's transaction is told its size before the first batch.
            qint64 edits = 0;
            if (needCompare && !items.isEmpty()) {
                if (isStopped()) {
                    byCancel = true;
                    return;
                }
                if (phoneBatchData)
                    phone.getBatchData(phoneItems, *this, m_device.get());
                qint64 ignored = 0;
                if (!matchItems(items, phoneItems, false, async, uuid, total, ignored, edits, editList)) {
                    byCancel = true;
                    return;
                }
            }
            qint64 adds = 0;
            for (const QString& key : items.keys())
                adds += key.isEmpty() ? 0 : 1;
            if (edits + adds > 0 && phone.answers(BaseSyncAction::Optional::SetOperationSizeOfAsync))
                phone.setOperationSizeOfAsync(qint32(edits + adds));
            items = source.getList().value_or(SyncList());
            total = items.size();
            m_outcome.found = total;
        }

        if (needCompare && !items.isEmpty()) {
            if (isStopped()) {
                byCancel = true;
                return;
            }
            if (!async && phoneBatchData)
                phone.getBatchData(phoneItems, *this, m_device.get());
            qint64 edits = 0;
            if (!matchItems(items, phoneItems, true, async, uuid, total, done, edits, editList)) {
                byCancel = true;
                return;
            }
        }
        if (phone.supportEditBatch() && !editList.isEmpty())
            countBatch(editList.size(),
                       async ? phone.editASyncBatch(editList, uuid, false) : phone.editBatch(editList) >= 0);

        WSObjectList addList;
        for (const QString& key : items.keys()) {
            if (isStopped()) {
                byCancel = true;
                return;
            }
            const std::optional<qint64> s = migrationItemID(key);
            if (!s)
                continue;
            WSObjectPtr item = source.get(*s);
            if (item) {
                if (phone.supportAddBatch()) {
                    if (addList.size() >= gMaxBatchNum) {
                        countBatch(addList.size(), async ? phone.addASyncBatch(addList, uuid, false)
                                                         : phone.addBatch(addList) >= 0);
                        addList.clear();
                    }
                    addList.append(std::move(item));
                } else if (phone.add(item, items.value(key)) == 0) {
                    ++m_outcome.moved;
                } else {
                    ++m_outcome.failed;
                    refused();
                }
            } else {
                // Listed, but the backup's record did not read.
                ++m_outcome.failed;
                if (m_outcome.failReason.isEmpty())
                    m_outcome.failReason = QStringLiteral("Migration_Not_Readable");
            }
            reportProgress(quint32(done * 100 / total));
            ++done;
        }
        if (phone.supportAddBatch() && !addList.isEmpty())
            countBatch(addList.size(),
                       async ? phone.addASyncBatch(addList, uuid, true) : phone.addBatch(addList) >= 0);

        reportProgress(100);
        if (isStopped())
            byCancel = true;
    };
    // The end is reported on every way out: a migration whose task never
    // ended would never end either.
    try {
        steps();
    } catch (const std::exception& e) {
        PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d stopped by an error: %s", m_kind, e.what());
    } catch (...) {
        PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d stopped by an error", m_kind);
    }

    if (source.answers(BaseSyncAction::Optional::EndSync))
        source.endSync(false);
    if (phone.answers(BaseSyncAction::Optional::EndSync))
        phone.endSync(false);
    PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d |%s| time %f", m_kind,
                            qPrintable(phone.className()), double(timer.elapsed()) / 1000.0);
    PCLogControl::outputLog("<iPhoneMigrationOperation> kind:%d found %lld, on the phone %lld, failed %lld", m_kind,
                            m_outcome.found, m_outcome.moved, m_outcome.failed);
    if (iPhoneMigrationOperationDelegate* receiver = delegate()) {
        receiver->iPhoneMigrationOperationOutcome(m_kind, m_outcome);
        receiver->iPhoneMigrationOperationEnd(m_kind, byCancel);
    }
}
