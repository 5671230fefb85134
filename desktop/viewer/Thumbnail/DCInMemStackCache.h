#pragma once
// A least-recently-used store of pictures by key, at most maxCount of them
// (256 from creation). Every operation takes the store's own lock, so the
// main thread and the load workers share one store.
#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <mutex>

class DCInMemStackCache
{
public:
    static constexpr unsigned defaultMaxCount = 256;

    DCInMemStackCache();
    ~DCInMemStackCache();
    DCInMemStackCache(const DCInMemStackCache&) = delete;
    DCInMemStackCache& operator=(const DCInMemStackCache&) = delete;

    // 0 is ignored; a lower limit drops the least recently used first.
    void setMaxCount(unsigned count);
    unsigned maxCount() const;
    unsigned count() const;
    // Empty again, limit kept.
    void resetCache();
    // Null when missing; a hit becomes the most recently used.
    QImage objectForKey(const QString& key);
    // A full store drops its least recently used entry first. A key cached
    // again replaces its entry, so the order never lists a key twice.
    void cacheObject(const QImage& object, const QString& key);
    void removeObjectForKey(const QString& key);
    void removeLastObject();
    // Empty; nothing is cached afterwards until resetCache.
    void deallocCache();

private:
    void removeLastLocked();
    void removeLocked(const QString& key);

    mutable std::mutex m_mutex;
    bool m_open = true;
    std::list<QString> m_stack; // most recently used first
    struct Slot
    {
        QImage object;
        std::list<QString>::iterator position;
    };
    QHash<QString, Slot> m_cache;
    unsigned m_countMax = defaultMaxCount;
};
