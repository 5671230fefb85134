#include "TimeInfo.h"

#include "PThreadMutex.h"
#include "ScopedMutexLock.h"

#include <atomic>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <sys/time.h>

namespace com_pavex_ruv {

namespace {
// Lock-free first check of getInstance; the mutex settles the race.
std::atomic<TimeInfo*> publishedInstance{nullptr};
} // namespace

PThreadMutex TimeInfo::sMutex;
boost::shared_ptr<TimeInfo> TimeInfo::sGlobalInstance;

TimeInfo* TimeInfo::getInstance()
{
    if (TimeInfo* instance = publishedInstance.load(std::memory_order_acquire))
        return instance;
    ScopedMutexLock lock(&sMutex);
    if (!sGlobalInstance) {
        sGlobalInstance.reset(new TimeInfo());
        publishedInstance.store(sGlobalInstance.get(), std::memory_order_release);
    }
    return sGlobalInstance.get();
}

int64_t TimeInfo::getCurrentTimeInMillis() const
{
    using namespace boost::posix_time;
    static const ptime epoch(boost::gregorian::date(1970, 1, 1));
    return (microsec_clock::universal_time() - epoch).total_milliseconds();
}

int64_t TimeInfo::toTimeInMillis(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                 int32_t second)
{
    using namespace boost::posix_time;
    const boost::gregorian::date date(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                      static_cast<uint16_t>(day));
    const ptime moment = ptime(date) + hours(hour) + minutes(minute) + seconds(second);
    return (moment - ptime(boost::gregorian::date(1970, 1, 1))).total_milliseconds();
}

int64_t getCurrentTimeMillis()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

} // namespace com_pavex_ruv
