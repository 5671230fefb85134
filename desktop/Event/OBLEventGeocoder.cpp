#include "OBLEventGeocoder.h"

#include "DCHTTPCarrier.h"
#include "OBLClock.h"
#include "OBLGregorianUnits.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace {

constexpr double noPosition = 255;

// The text of the current element, or null when it holds elements or is
// not well formed.
QString elementText(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
}

void skipElement(QXmlStreamReader& reader)
{
    reader.skipCurrentElement();
}

// One "address_component": its first "long_name" goes to the fields its
// "type" children name; a later component overwrites an earlier one.
void readComponent(QXmlStreamReader& reader, OBLGeocodedPlace& place)
{
    QString longName;
    bool haveName = false;
    QStringList types;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"long_name" && !haveName) {
            longName = elementText(reader);
            haveName = true;
        } else if (reader.name() == u"type") {
            types.append(elementText(reader));
        } else {
            skipElement(reader);
        }
    }
    if (!haveName)
        return;
    for (const QString& type : std::as_const(types)) {
        if (type == u"country")
            place.country = longName;
        else if (type == u"administrative_area_level_1")
            place.administrativeArea = longName;
        else if (type == u"administrative_area_level_2")
            place.subAdministrativeArea = longName;
        else if (type == u"locality")
            place.locality = longName;
        else if (type == u"sublocality")
            place.subLocality = longName;
    }
}

} // namespace

OBLEventGeocoder::OBLEventGeocoder(PlaceHandler onPlace, EndHandler onEnd)
    : m_onPlace(std::move(onPlace)), m_onEnd(std::move(onEnd)), m_carrier(std::make_unique<DCHTTPCarrier>())
{
}

OBLEventGeocoder::~OBLEventGeocoder()
{
    close();
}

bool OBLEventGeocoder::query(const QString& eventUUID, double latitude, double longitude)
{
    if (eventUUID.isEmpty() || latitude == noPosition || longitude == noPosition)
        return false;
    if (isPaused())
        return true;
    const QVariant placeNames = OBLUserDefaults::objectForKey(QString::fromLatin1(kEventPlaceNames));
    if (placeNames.isValid() && !placeNames.toBool())
        return true;
    const std::scoped_lock lock(m_lock);
    if (m_closed || m_pending.contains(eventUUID))
        return true;
    m_pending.insert(eventUUID);
    m_jobs.push_back({eventUUID, latitude, longitude});
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    m_wake.notify_one();
    return true;
}

bool OBLEventGeocoder::isPaused()
{
    const QString key = QString::fromLatin1(OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE);
    const QDateTime since = OBLUserDefaults::objectForKey(key).toDateTime();
    if (!since.isValid())
        return false;
    const QDateTime now = OBLClock::current()->wallTime();
    const OBLGregorianUnits oneDay{0, 0, 1, 0, 0, 0};
    if (compareGregorianUnits(OBLGregorianUnits::between(since, now), oneDay) != 1)
        return true;
    OBLUserDefaults::removeObject(key);
    return false;
}

void OBLEventGeocoder::close()
{
    {
        const std::scoped_lock lock(m_lock);
        m_closed = true;
        m_jobs.clear();
        m_cancelled = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void OBLEventGeocoder::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
            if (m_closed)
                return;
            job = m_jobs.front();
            m_jobs.pop_front();
        }
        QString base = OBLUserDefaults::objectForKey(QString::fromLatin1(kEventGeocodingURL)).toString();
        if (base.isEmpty())
            base = defaultServiceURL;
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        const QString language = OBLUserDefaults::objectForKey(QString::fromLatin1(kCurrentLocal)).toString();
        DCHTTPRequest request;
        request.url = base.toUtf8() + "/maps/api/geocode/xml?"
                      + QString::asprintf("latlng=%f,%f", job.latitude, job.longitude).toLatin1()
                      + "&language=" + QUrl::toPercentEncoding(language) + "&sensor=false";
        request.replyLimit = answerLimit;
        request.cancelled = &m_cancelled;
        const DCHTTPResponse response = m_carrier->send(request);
        if (m_cancelled)
            return;
        if (response.succeeded() && !response.tooLarge && response.status == 200)
            answer(job, response.body);
        {
            const std::scoped_lock lock(m_lock);
            m_pending.remove(job.eventUUID);
        }
        if (m_onEnd)
            m_onEnd(job.eventUUID);
    }
}

void OBLEventGeocoder::answer(const Job& job, const QByteArray& body)
{
    QString status;
    const std::optional<OBLGeocodedPlace> place = parseAnswer(body, &status);
    if (status == u"OVER_QUERY_LIMIT") {
        bool pause = false;
        {
            const std::scoped_lock lock(m_lock);
            pause = m_overQueryLimitCount >= overQueryLimitAllowance;
            ++m_overQueryLimitCount;
        }
        if (pause) {
            const QDateTime now = OBLClock::current()->wallTime();
            OBLUserDefaults::setObject(QString::fromLatin1(OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE), now);
            PCLogControl::outputLog("OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE: %s",
                                    qPrintable(now.toString(Qt::ISODate)));
        }
        return;
    }
    if (place && m_onPlace) {
        // Dropped once close began: nothing reaches a closed manager.
        if (m_cancelled)
            return;
        m_onPlace(job.eventUUID, job.latitude, job.longitude, *place);
    }
}

std::optional<OBLGeocodedPlace> OBLEventGeocoder::parseAnswer(const QByteArray& body, QString* status)
{
    QString statusText;
    bool haveStatus = false;
    bool haveResult = false;
    bool haveComponents = false;
    OBLGeocodedPlace place;
    QXmlStreamReader reader(body);
    // A document type declaration could bring entities along: such an
    // answer is not read at all. It can only come before the root.
    bool refused = false;
    while (!reader.atEnd() && !refused) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            refused = true;
        else if (token == QXmlStreamReader::StartElement)
            break;
    }
    // Only the root's own "status" and first "result" count.
    if (!refused && reader.isStartElement()) {
        while (reader.readNextStartElement()) {
            if (reader.name() == u"status" && !haveStatus) {
                statusText = elementText(reader);
                haveStatus = true;
            } else if (reader.name() == u"result" && !haveResult) {
                haveResult = true;
                while (reader.readNextStartElement()) {
                    if (reader.name() == u"address_component") {
                        haveComponents = true;
                        readComponent(reader, place);
                    } else {
                        skipElement(reader);
                    }
                }
            } else {
                skipElement(reader);
            }
        }
        while (!reader.atEnd() && !reader.hasError())
            reader.readNext();
    }
    refused = refused || reader.hasError();
    if (refused || !haveStatus) {
        if (status)
            *status = QString();
        return std::nullopt;
    }
    if (status)
        *status = statusText;
    if (statusText != u"OK" || !haveComponents)
        return std::nullopt;
    return place;
}
