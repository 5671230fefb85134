#include "OBLEventManager.h"

#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventGeocoder.h"
#include "OBLEventNotifications.h"
#include "OBLGEOInfo.h"
#include "OBLManualEvent.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"

#include <QHash>
#include <QLocale>

namespace {

QString systemFirstLanguage()
{
    return QLocale::system().uiLanguages().value(0);
}

} // namespace

OBLEventManager::OBLEventManager() : OBLEventManager(systemFirstLanguage()) {}

OBLEventManager::OBLEventManager(const QString& firstLanguage)
{
    const std::scoped_lock lock(m_lock);
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    m_geocoder = std::make_unique<OBLEventGeocoder>(
        [this](const QString& uuid, double latitude, double longitude, const OBLGeocodedPlace& place) {
            placeFound(uuid, latitude, longitude, place);
        });
    // Place names are fetched again in a new language.
    if (firstLanguage.isEmpty())
        return;
    const QString key = QString::fromLatin1(kCurrentLocal);
    if (OBLUserDefaults::objectForKey(key).toString() == firstLanguage)
        return;
    OBLUserDefaults::setObject(key, firstLanguage);
    if (!database->removeAllGEOInfo())
        PCLogControl::outputLogFormat(PCLogControl::levelError, "%s",
                                      "![[OBLEventDBManager sharedOBLEventDBManager] removeAllGEOInfo]");
}

OBLEventManager::~OBLEventManager()
{
    // The geocoder's thread calls into this object: it ends first.
    if (m_geocoder)
        m_geocoder->close();
}

std::shared_ptr<OBLEventManager> OBLEventManager::sharedOBLEventManager()
{
    return OBLSingleton<OBLEventManager>::instance();
}

void OBLEventManager::close()
{
    // Not under the manager's lock: the geocoder's thread may be waiting for
    // it to hand on an answer.
    if (m_geocoder)
        m_geocoder->close();
    OBLSingleton<OBLEventManager>::reset();
}

int OBLEventManager::eventCount() const
{
    const std::scoped_lock lock(m_lock);
    return int(OBLEventDBManager::sharedOBLEventDBManager()->eventCountIncludSubEvent(false));
}

bool OBLEventManager::enumerateEventWithOrder(int order, const EventBlock& block)
{
    if (!block)
        return false;
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->enumerateEventWithOrder(
        order, false, [&](const std::shared_ptr<OBLEvent>& event, int, bool& stop) { block(event, stop); });
}

void OBLEventManager::enumerateEventByType(int type, int order, const EventBlock& block)
{
    if (!block)
        return;
    const std::scoped_lock lock(m_lock);
    OBLEventDBManager::sharedOBLEventDBManager()->enumerateEventByType(
        type, order, false, [&](const std::shared_ptr<OBLEvent>& event, int, bool& stop) { block(event, stop); });
}

std::shared_ptr<OBLEvent> OBLEventManager::queryEventByUUID(const QString& uuid) const
{
    if (uuid.isNull())
        return nullptr;
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->queryEventByUUID(uuid);
}

bool OBLEventManager::removeEvents(const QStringList& uuids)
{
    if (uuids.isEmpty())
        return true;
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return false;
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->removeEvents(uuids);
}

bool OBLEventManager::removeItems(const QStringList& mediaIDs)
{
    PCLogControl::outputLog("OBLEventManager removeItems: start");
    bool removed = true;
    if (!mediaIDs.isEmpty()) {
        const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
        if (!pass) {
            removed = false;
        } else {
            const std::scoped_lock lock(m_lock);
            const auto database = OBLEventDBManager::sharedOBLEventDBManager();
            // Event -> the media to take out of it, then one removal per event.
            QHash<QString, QStringList> leaving;
            QStringList order;
            for (const QString& mediaID : mediaIDs) {
                database->enumerateEventUUIDsForMediaUUID(mediaID, [&](const QString& uuid, int, bool&) {
                    if (!leaving.contains(uuid))
                        order.append(uuid);
                    leaving[uuid].append(mediaID);
                });
            }
            for (const QString& uuid : std::as_const(order)) {
                if (const auto event = database->queryEventByUUID(uuid))
                    event->removeFiles(leaving.value(uuid));
            }
            database->checkForCleanEmptyEvent();
        }
    }
    PCLogControl::outputLog("OBLEventManager removeItems: end");
    return removed;
}

bool OBLEventManager::isItem(const QString& mediaID, const QString& eventUUID)
{
    if (mediaID.isNull() || eventUUID.isNull())
        return false;
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return false;
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->isItem(mediaID, eventUUID);
}

std::shared_ptr<OBLManualEvent> OBLEventManager::createNewManualEventWithName(
    const QString& name, const QList<std::shared_ptr<PCMediaFile>>& files)
{
    if (name.isNull() || files.isEmpty())
        return nullptr;
    const OBLEventEditGate::Pass pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    const std::scoped_lock lock(m_lock);
    return OBLManualEvent::initWithName(name, files);
}

bool OBLEventManager::removeAllAutoEvent()
{
    const std::scoped_lock lock(m_lock);
    const auto database = OBLEventDBManager::sharedOBLEventDBManager();
    QStringList uuids;
    database->enumerateEventByType(OBLEvent::Automatic, 0, true,
                                   [&](const std::shared_ptr<OBLEvent>& event, int, bool&) {
                                       uuids.append(event->uuid());
                                   });
    if (!uuids.isEmpty())
        database->removeEvents(uuids);
    return true;
}

std::shared_ptr<OBLGEOInfo> OBLEventManager::queryGEOInfoWithLatitude(double latitude, double longitude)
{
    if (latitude == OBLEvent::NoCoordinate || longitude == OBLEvent::NoCoordinate)
        return nullptr;
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->queryGEOInfoWithLatitude(latitude, longitude);
}

bool OBLEventManager::queryGEOInfoFromGoogleMapAPIWithLatitude(double latitude, double longitude,
                                                               const QString& eventUUID)
{
    return m_geocoder->query(eventUUID, latitude, longitude);
}

bool OBLEventManager::removeAllGEOInfo()
{
    const std::scoped_lock lock(m_lock);
    return OBLEventDBManager::sharedOBLEventDBManager()->removeAllGEOInfo();
}

void OBLEventManager::placeFound(const QString& eventUUID, double latitude, double longitude,
                                 const OBLGeocodedPlace& place)
{
    bool named = false;
    {
        const std::scoped_lock lock(m_lock);
        auto info = std::make_shared<OBLGEOInfo>(latitude, longitude, place.country, place.administrativeArea,
                                                 place.subAdministrativeArea, place.locality, place.subLocality);
        const auto database = OBLEventDBManager::sharedOBLEventDBManager();
        if (!database->addGEOInfos({info}))
            return;
        const auto event = database->queryEventByUUID(eventUUID);
        named = event && event->type() == OBLEvent::Automatic;
    }
    if (named)
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_AUTOEVENT_NAMEUPDATE), eventUUID));
}
