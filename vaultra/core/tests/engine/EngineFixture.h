#pragma once
// The manager over every category, with phones held in memory and the
// backups in a real backup root: a phone store per category reads and
// writes a PhoneData that outlives the job's objects, and the Mac stores are
// real BaseSyncMac folders of bookmark items. A recording delegate hears
// the notices on the main thread while the job runs on a worker.
#include "BARCategoryTable.h"
#include "BARManager.h"
#include "BARManagerDelegate.h"
#include "BaseSyncMac.h"
#include "BaseSyncPhone.h"
#include "MemoryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <ostream>
#include <thread>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline const QStringList& categoryNames()
{
    static const QStringList names{"Contact", "ContactGroup", "BlockedNumber", "Calendar", "Bookmark", "Message",
                                   "MMS", "Wallpaper", "Calllog", "AppSetting", "MirelNotes", "BookmarkVeldra5"};
    return names;
}

// One phone's data of one category.
struct PhoneData
{
    QMap<qint64, MemoryStore::Entry> items;
    QMap<qint64, MemoryStore::Entry> added;
    bool listFails = false;
};

// What the stores of every job share: the phone's data and the order in
// which transfers ran.
struct Catalogue
{
    std::mutex lock;
    std::array<PhoneData, BARCategoryCount> phone;
    QStringList transfers;
    // Runs before every item a phone store gives.
    std::function<void(BARCategory category, qint64 nID)> beforeGet;

    void fill(int itemsPerCategory, const QString& prefix, qint64 stampBase = 10)
    {
        for (std::size_t c = 0; c < BARCategoryCount; ++c) {
            phone[c].items.clear();
            for (int i = 1; i <= itemsPerCategory; ++i)
                phone[c].items.insert(i, {prefix + categoryNames()[int(c)] + QString::number(i), stampBase + i});
        }
    }
};

class CataloguePhoneStore : public BaseSyncPhone
{
public:
    CataloguePhoneStore(std::shared_ptr<DeviceIO> io, Catalogue& catalogue, BARCategory category)
        : BaseSyncPhone(std::move(io)), m_catalogue(catalogue), m_category(category)
    {
    }

    std::optional<SyncList> getList() override
    {
        const std::scoped_lock lock(m_catalogue.lock);
        if (data().listFails)
            return std::nullopt;
        SyncList list;
        for (auto it = data().items.cbegin(); it != data().items.cend(); ++it)
            list.insert(QString::number(it.key()), it.value().stamp);
        return list;
    }
    WSObjectPtr get(qint64 nID) override
    {
        if (m_catalogue.beforeGet)
            m_catalogue.beforeGet(m_category, nID);
        const std::scoped_lock lock(m_catalogue.lock);
        if (!data().items.contains(nID))
            return {};
        return memoryItem(nID, data().items.value(nID).title);
    }
    int add(const WSObjectPtr& item, const QVariant& modify) override
    {
        const std::scoped_lock lock(m_catalogue.lock);
        data().added.insert(1000 + data().added.size(), {memoryTitle(item), modify});
        return 0;
    }
    int set(const WSObjectPtr&, const QVariant&, qint64) override { return -1; }
    int del(qint64) override { return -1; }
    bool same(const WSObjectPtr& a, const WSObjectPtr& b) override { return memoryTitle(a) == memoryTitle(b); }
    bool supportAddBatch() override { return false; }
    bool supportEditBatch() override { return false; }
    bool answers(Optional operation) const override { return operation == Optional::StartSync; }
    void startSync(bool) override
    {
        const std::scoped_lock lock(m_catalogue.lock);
        m_catalogue.transfers.append(categoryNames()[int(m_category)]);
    }
    QString className() const override { return QStringLiteral("CataloguePhoneStore"); }

private:
    PhoneData& data() { return m_catalogue.phone[std::size_t(m_category)]; }

    Catalogue& m_catalogue;
    BARCategory m_category;
};

class FolderMacStore : public BaseSyncMac
{
public:
    FolderMacStore(std::shared_ptr<DeviceIO> io, BARCategory category)
        : BaseSyncMac(std::move(io)), m_category(category)
    {
    }
    QString getModelName() const override { return categoryNames()[int(m_category)]; }
    QString getHtmlName() const override { return QStringLiteral("WSBrowserBookmark"); }
    bool same(const WSObjectPtr& a, const WSObjectPtr& b) override { return memoryTitle(a) == memoryTitle(b); }
    bool answers(Optional operation) const override
    {
        if (operation == Optional::ExpectItems)
            return expectsItems && isBackup();
        return BaseSyncMac::answers(operation);
    }
    // A backup is told the listed ids before the items come.
    bool expectsItems = false;
    // The calendar and wallpaper stores count the other backup's items.
    qint64 restoreFileCount(const QString& backupUUID) override
    {
        if (m_category != BARCategory::Calendar && m_category != BARCategory::Wallpaper)
            return 0;
        setIsBackup(false);
        setRestoreUUID(backupUUID);
        return getList().value_or(SyncList()).size();
    }

protected:
    const WSClassInfo* itemClass() const override { return &WSBrowserBookmark::staticClassInfo(); }

private:
    BARCategory m_category;
};

// Every category in memory on the phone side; notes answer as available.
inline BARCategoryTable catalogueTable(Catalogue& catalogue)
{
    BARCategoryTable table;
    for (std::size_t c = 0; c < BARCategoryCount; ++c) {
        const auto category = BARCategory(c);
        table.pairs[c].io = BARIOKind::Contact;
        table.pairs[c].makePhone = [&catalogue, category](const std::shared_ptr<DeviceIO>& io) {
            return std::make_shared<CataloguePhoneStore>(io, catalogue, category);
        };
        table.pairs[c].makeMac = [category](const std::shared_ptr<DeviceIO>& io) {
            return std::make_shared<FolderMacStore>(io, category);
        };
    }
    table.isMirelBRServiceAvailable = [](DeviceIO&) { return QStringLiteral("true"); };
    table.installedPackageNames = [](const std::shared_ptr<DCDevice>&) {
        return QStringList{"com.zelto.launcher", "com.zelto.veldra.browser"};
    };
    return table;
}

class RecordingBARDelegate : public BARManagerDelegate
{
public:
    bool answers(Method method) const override { return method != Method::BackupAndRetoreFailedASyncDoing; }
    void backupAndRetoreStart(bool backup) override { note(backup ? "start YES" : "start NO"); }
    void backupAndRetoreProgress(qint32 progress) override
    {
        checkThread();
        progresses.append(progress);
    }
    void backupAndRetoreEnd(bool isCancelled, bool isFullDisk, const QList<qint32>& result) override
    {
        note(isCancelled ? "end cancelled" : "end");
        cancelled = isCancelled;
        fullDisk = isFullDisk;
        codes = result;
    }
    void backupAndRetoreFailed() override
    {
        failedAfterMs = sinceStart.isValid() ? sinceStart.elapsed() : -1;
        note("failed");
    }

    // Runs the job on a worker thread while this (main) thread delivers the
    // notices, then waits until the last notice expected has come.
    void runJob(const std::function<void()>& job, const char* lastNotice = "end")
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            job();
            done = true;
        });
        QElapsedTimer patience;
        patience.start();
        while ((!done || !events.join(' ').contains(QLatin1String(lastNotice))) && patience.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        worker.join();
        QCoreApplication::processEvents();
    }

    QStringList events;
    QList<qint32> progresses;
    QList<qint32> codes;
    bool cancelled = false;
    bool fullDisk = false;
    bool offMainThread = false;
    qint64 failedAfterMs = -1;
    QElapsedTimer sinceStart;

private:
    void checkThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offMainThread = true;
    }
    void note(const char* event)
    {
        checkThread();
        if (events.isEmpty())
            sinceStart.start();
        events.append(QLatin1String(event));
    }
};
