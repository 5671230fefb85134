#pragma once
// An event store file that refuses to delete rows of one table while the
// object lives, as a damaged or full disk would: a trigger, added through a
// connection of its own, aborts every removal, and goes again at the end.
// The table is the events' own unless another is named (tEventAndItem: an
// event's files).
#include "VLDatabase.h"

#include <QString>

class EventStoreRefusal
{
public:
    explicit EventStoreRefusal(const QString& path, const QString& table = QStringLiteral("tEvents"))
        : m_trigger(QStringLiteral("testRefusesRemovalFrom") + table)
    {
        m_held = m_database.open(path)
            && m_database.executeUpdate(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 "
                                                       "BEGIN SELECT RAISE(ABORT, 'the disk refuses'); END")
                                            .arg(m_trigger, table));
    }
    ~EventStoreRefusal()
    {
        if (m_held)
            m_database.executeUpdate(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_trigger));
    }
    EventStoreRefusal(const EventStoreRefusal&) = delete;
    EventStoreRefusal& operator=(const EventStoreRefusal&) = delete;

    bool held() const { return m_held; }

private:
    VLDatabase m_database;
    QString m_trigger;
    bool m_held = false;
};
