#pragma once
// An event store file that refuses to delete event rows while the object
// lives, as a damaged or full disk would: a trigger, added through a
// connection of its own, aborts every removal, and goes again at the end.
#include "VLDatabase.h"

#include <QString>

class EventStoreRefusal
{
public:
    explicit EventStoreRefusal(const QString& path)
    {
        m_held = m_database.open(path)
            && m_database.executeUpdate(QStringLiteral(
                "CREATE TRIGGER testRefusesEventRemoval BEFORE DELETE ON tEvents "
                "BEGIN SELECT RAISE(ABORT, 'the disk refuses'); END"));
    }
    ~EventStoreRefusal()
    {
        if (m_held)
            m_database.executeUpdate(QStringLiteral("DROP TRIGGER IF EXISTS testRefusesEventRemoval"));
    }
    EventStoreRefusal(const EventStoreRefusal&) = delete;
    EventStoreRefusal& operator=(const EventStoreRefusal&) = delete;

    bool held() const { return m_held; }

private:
    VLDatabase m_database;
    bool m_held = false;
};
