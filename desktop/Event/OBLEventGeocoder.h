#pragma once
// Place names of automatic events: the address of a position, asked of the
// geocoding web service by one worker thread, one request at a time. The
// base address is the setting "EventGeocodingURL"; "EventPlaceNames" false
// sends nothing. After the 2,501st over-limit answer of a process nothing is
// sent for a day. close() ends a request under way and joins the worker:
// no answer is handed on after it.
#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class DCHTTPCarrier;

inline constexpr char OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE[] = "OBL_EVENT_GEO_OVER_QUERY_LIMIT_DATE";
inline constexpr char kEventPlaceNames[] = "EventPlaceNames";
inline constexpr char kEventGeocodingURL[] = "EventGeocodingURL";
inline constexpr char kCurrentLocal[] = "Current_local";

// The address parts the service names.
struct OBLGeocodedPlace
{
    QString country;
    QString administrativeArea;
    QString subAdministrativeArea;
    QString locality;
    QString subLocality;
};

class OBLEventGeocoder
{
public:
    static inline const QString defaultServiceURL = QStringLiteral("https://maps.googleapis.com");
    // Answers longer than this are not read.
    static constexpr qint64 answerLimit = 1024 * 1024;
    // Over-limit answers a process takes before it pauses.
    static constexpr int overQueryLimitAllowance = 2500;

    // Called on the worker thread for each answer that named a place.
    using PlaceHandler =
        std::function<void(const QString& eventUUID, double latitude, double longitude, const OBLGeocodedPlace& place)>;
    // Called on the worker thread when a request ended without a place.
    using EndHandler = std::function<void(const QString& eventUUID)>;

    OBLEventGeocoder(PlaceHandler onPlace, EndHandler onEnd = {});
    // Closes.
    ~OBLEventGeocoder();
    OBLEventGeocoder(const OBLEventGeocoder&) = delete;
    OBLEventGeocoder& operator=(const OBLEventGeocoder&) = delete;

    // False without an event or without a position (255); true otherwise,
    // also when nothing is sent (paused, switched off, already asked for
    // that event, closed).
    bool query(const QString& eventUUID, double latitude, double longitude);
    // Ends the request under way, drops those waiting and joins the worker.
    void close();

    // What an answer says: its status (null when it is no readable answer)
    // and, for "OK" with address parts, the place.
    static std::optional<OBLGeocodedPlace> parseAnswer(const QByteArray& body, QString* status);

private:
    struct Job
    {
        QString eventUUID;
        double latitude = 0;
        double longitude = 0;
    };

    bool isPaused();
    void run();
    void answer(const Job& job, const QByteArray& body);

    PlaceHandler m_onPlace;
    EndHandler m_onEnd;
    std::unique_ptr<DCHTTPCarrier> m_carrier;
    std::atomic<bool> m_cancelled{false};

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    // Events asked for whose answer has not come yet.
    QSet<QString> m_pending;
    bool m_closed = false;
    int m_overQueryLimitCount = 0;
    std::thread m_worker;
};
