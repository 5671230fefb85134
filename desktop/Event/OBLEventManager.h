#pragma once
// The event manager: the facade through which pages and the library read and
// change events, and the source of automatic events' place names. Changes
// and membership questions are refused (NO or null) while the event maker
// works or holds the edit gate. Places come from the store's place cache or,
// missing there, from the geocoding service; a stored answer posts
// OBL_NOTIFY_AUTOEVENT_NAMEUPDATE with the event's UUID.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class OBLEvent;
class OBLEventGeocoder;
class OBLGEOInfo;
class OBLManualEvent;
class PCMediaFile;
struct OBLGeocodedPlace;

class OBLEventManager
{
public:
    using EventBlock = std::function<void(const std::shared_ptr<OBLEvent>& event, bool& stop)>;

    // The place names' language is the user's first preferred language.
    OBLEventManager();
    // The same with that language (tests of a language change).
    explicit OBLEventManager(const QString& firstLanguage);
    virtual ~OBLEventManager();

    static std::shared_ptr<OBLEventManager> sharedOBLEventManager();
    // Ends the place lookups (a request under way is cancelled and its
    // thread joined: nothing calls back afterwards), then destroys the
    // shared event manager. Called before the event store closes.
    virtual void close();

    // Events without sub-events.
    virtual int eventCount() const;
    // order 0: by date, 1: by item count; sub-events left out.
    bool enumerateEventWithOrder(int order, const EventBlock& block);
    virtual void enumerateEventByType(int type, int order, const EventBlock& block);
    virtual std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid) const;

    // YES for an empty list; refused while the maker works.
    bool removeEvents(const QStringList& uuids);
    // Removes the media from every event that holds them; events left empty
    // go. YES for an empty list; NO, changing nothing, while the maker works.
    virtual bool removeItems(const QStringList& mediaIDs);
    // The event or its sub-events hold the media; NO while the maker works.
    bool isItem(const QString& mediaID, const QString& eventUUID);
    // A new stored manual event; null for no name or no files, or while the
    // maker works.
    std::shared_ptr<OBLManualEvent> createNewManualEventWithName(const QString& name,
                                                                 const QList<std::shared_ptr<PCMediaFile>>& files);
    // Every automatic event, sub-events included; not refused while working.
    bool removeAllAutoEvent();

    // The cached place of a position; null without a position (255).
    std::shared_ptr<OBLGEOInfo> queryGEOInfoWithLatitude(double latitude, double longitude);
    // Asks the geocoding service for the place of an event's position. NO
    // without an event or a position; YES otherwise (also when nothing is
    // sent: paused, switched off, or already asked for that event).
    bool queryGEOInfoFromGoogleMapAPIWithLatitude(double latitude, double longitude, const QString& eventUUID);
    bool removeAllGEOInfo();

private:
    void placeFound(const QString& eventUUID, double latitude, double longitude, const OBLGeocodedPlace& place);

    mutable std::recursive_mutex m_lock;
    std::unique_ptr<OBLEventGeocoder> m_geocoder;
};
