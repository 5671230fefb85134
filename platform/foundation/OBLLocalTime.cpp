#include "OBLLocalTime.h"

#include <QByteArray>
#include <QTimeZone>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

constexpr qint64 kMSecsPerDay = 24 * 3600 * 1000LL;

// Qt's zone and the C library's local time give the same offsets around
// now and around the transitions next to now.
bool agreesWithLocalTime(const QTimeZone& zone)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<qint64> instants{now, now - 182 * kMSecsPerDay, now + 182 * kMSecsPerDay, now - 365 * kMSecsPerDay,
                           now + 365 * kMSecsPerDay};
    const QDateTime utcNow = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC);
    for (const QTimeZone::OffsetData& transition : {zone.previousTransition(utcNow), zone.nextTransition(utcNow)}) {
        if (!transition.atUtc.isValid())
            continue;
        const qint64 at = transition.atUtc.toMSecsSinceEpoch();
        instants += {at - 1000, at, at + 1000};
    }
    for (const qint64 instant : std::as_const(instants)) {
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC))
            != QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc())
            return false;
    }
    return true;
}

// One per thread, so that no lock is taken per date; read again when TZ
// changes (tests set it, and so may a user's session).
struct ZoneOfThread
{
    bool read = false;
    bool tzSet = false;
    QByteArray tz;
    std::optional<QTimeZone> zone;
    // A date already in the zone: a copy moved to another instant looks the
    // zone up once, where making a date in a zone looks it up twice (once
    // for the zone's epoch, once for the instant).
    std::optional<QDateTime> dateInZone;

    const QTimeZone* current()
    {
        const char* value = std::getenv("TZ");
        if (!read || tzSet != (value != nullptr) || (value && tz != value)) {
            read = true;
            tzSet = value != nullptr;
            tz = value;
            zone.reset();
            dateInZone.reset();
            // Qt finds the system zone's name through state of its own that
            // two threads must not read at once (a name read from
            // /etc/localtime, shared by every thread): one thread at a time.
            static std::mutex systemZoneLock;
            const std::scoped_lock lock(systemZoneLock);
            QTimeZone system = QTimeZone::systemTimeZone();
            if (system.isValid() && agreesWithLocalTime(system)) {
                zone = std::move(system);
                dateInZone = QDateTime::fromMSecsSinceEpoch(0, *zone);
            }
        }
        return zone ? &*zone : nullptr;
    }

    QDateTime dateAt(qint64 msecs)
    {
        if (!current())
            return QDateTime::fromMSecsSinceEpoch(msecs);
        QDateTime date = *dateInZone;
        date.setMSecsSinceEpoch(msecs);
        return date;
    }
};

thread_local ZoneOfThread t_zone;

} // namespace

const QTimeZone* OBLLocalTime::systemTimeZone()
{
    return t_zone.current();
}

QDateTime OBLLocalTime::fromMSecsSinceEpoch(qint64 msecs)
{
    return t_zone.dateAt(msecs);
}

QDateTime OBLLocalTime::currentDateTime()
{
    return fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
}

QDateTime OBLLocalTime::toLocalTime(const QDateTime& date)
{
    if (!date.isValid())
        return date.toLocalTime();
    const QTimeZone* zone = systemTimeZone();
    return zone ? date.toTimeZone(*zone) : date.toLocalTime();
}
