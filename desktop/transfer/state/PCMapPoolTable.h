#pragma once
// One table of the on-phone state pool with its lock (private to the pool's
// sources). Entries exist only for the phone the table was built for; a
// table that is absent, or built for another phone, reads as empty and
// drops writes. While full passes build a new table, every write is also
// journalled and replayed onto the new table at its swap.
#include "PCMapPool.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// Holds a table lock and records the longest hold.
class PCMapPoolLockHold
{
public:
    explicit PCMapPoolLockHold(std::recursive_mutex& mutex) : m_lock(mutex), m_start(Clock::now()) {}
    ~PCMapPoolLockHold()
    {
        const qint64 held = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_start).count();
        qint64 longest = s_longest.load(std::memory_order_relaxed);
        while (held > longest && !s_longest.compare_exchange_weak(longest, held, std::memory_order_relaxed)) {
        }
    }
    PCMapPoolLockHold(const PCMapPoolLockHold&) = delete;
    PCMapPoolLockHold& operator=(const PCMapPoolLockHold&) = delete;

    static std::atomic<qint64> s_longest;

private:
    using Clock = std::chrono::steady_clock;
    std::scoped_lock<std::recursive_mutex> m_lock;
    Clock::time_point m_start;
};

template<class V>
struct PCMapPool::Table
{
    using Entries = QHash<QString, V>;
    using Write = std::function<void(Entries&)>;

    // Under the lock: the entries of that phone's table, or null.
    Entries* current(const QString& deviceUUID)
    {
        return entries && deviceUUID == owner ? &*entries : nullptr;
    }
    const Entries* current(const QString& deviceUUID) const
    {
        return entries && deviceUUID == owner ? &*entries : nullptr;
    }

    // Applies the write to that phone's table; journals it while a pass
    // builds one. Runs under the lock.
    void write(const QString& deviceUUID, const Write& apply)
    {
        if (Entries* e = current(deviceUUID))
            apply(*e);
        if (building > 0)
            journal.append({nextSeq, deviceUUID, apply});
        ++nextSeq;
    }

    // Stores value under id; true when it differs from the stored one (0, an
    // empty text, when none).
    bool storeIfChanged(const QString& deviceUUID, const QString& id, const V& value)
    {
        const PCMapPoolLockHold hold(lock);
        const Entries* e = current(deviceUUID);
        if ((e ? e->value(id) : V{}) == value)
            return false;
        write(deviceUUID, [id, value](Entries& table) { table.insert(id, value); });
        return true;
    }
    void store(const QString& deviceUUID, const QString& id, const V& value)
    {
        const PCMapPoolLockHold hold(lock);
        write(deviceUUID, [id, value](Entries& table) { table.insert(id, value); });
    }
    void remove(const QString& deviceUUID, const QString& id)
    {
        const PCMapPoolLockHold hold(lock);
        write(deviceUUID, [id](Entries& table) { table.remove(id); });
    }

    // A pass starts building: the writes from here on are replayed at its swap.
    quint64 beginBuild()
    {
        const PCMapPoolLockHold hold(lock);
        ++building;
        return nextSeq;
    }
    // The old table and the spent journal are freed after the lock is let go.
    void swap(Entries fresh, const QString& deviceUUID, quint64 since)
    {
        std::optional<Entries> old;
        QList<Journalled> spent;
        const PCMapPoolLockHold hold(lock);
        for (const Journalled& w : std::as_const(journal)) {
            if (w.seq >= since && w.deviceUUID == deviceUUID)
                w.apply(fresh);
        }
        old.swap(entries);
        entries = std::move(fresh);
        owner = deviceUUID;
        if (--building == 0)
            spent.swap(journal);
    }
    // Absent again; true when it existed.
    bool drop()
    {
        std::optional<Entries> old;
        const PCMapPoolLockHold hold(lock);
        old.swap(entries);
        owner.clear();
        return old.has_value();
    }
    bool isEmpty() const
    {
        const PCMapPoolLockHold hold(lock);
        return !entries || entries->isEmpty();
    }

    struct Journalled
    {
        quint64 seq;
        QString deviceUUID;
        Write apply;
    };

    mutable std::recursive_mutex lock;
    std::optional<Entries> entries;
    QString owner;
    QList<Journalled> journal;
    quint64 nextSeq = 0;
    int building = 0;
};
