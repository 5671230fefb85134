#pragma once
// The event store. Events are built by the gallery-events subsystem; until
// then the store is empty.
#include <QString>

#include <memory>
#include <mutex>

class OBLEventDBManager
{
public:
    virtual ~OBLEventDBManager();

    static std::shared_ptr<OBLEventDBManager> sharedOBLEventDBManager();

    // Under its lock lets go of its database queue and path, then destroys
    // the shared event store.
    virtual void close();

    QString databasePath() const;

protected:
    mutable std::mutex m_mutex;
    QString m_databasePath;
};
