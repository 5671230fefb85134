#pragma once
// The event manager: the events built from the library's photos and
// videos. The events themselves come with the gallery-events subsystem;
// until then there are none.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class OBLEvent;

class OBLEventManager
{
public:
    virtual ~OBLEventManager();

    static std::shared_ptr<OBLEventManager> sharedOBLEventManager();
    // Destroys the shared event manager.
    virtual void close();

    // Removes the media from every event that holds them. YES for an empty
    // list; NO, changing nothing, while the event maker is working.
    virtual bool removeItems(const QStringList& mediaIDs);
    // Events without sub-events.
    virtual int eventCount() const;
    // The event of that identifier, or null when the store has none.
    virtual std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const;
    // order 0: by date.
    virtual void enumerateEventByType(int type, int order,
                                      const std::function<void(const std::shared_ptr<OBLEvent>&, bool& stop)>& block);
};
