#include "services/PowerManagerService.h"

#include "ScopedMutexLock.h"
#include "TimeInfo.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/BatteryStatus.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>

#include <atomic>

namespace com_pavex_ruv {

namespace {

// Names of the battery-changed extras, made once.
const zuza::base::String kExtraLevel("level");
const zuza::base::String kExtraScale("scale");
const zuza::base::String kExtraPlugged("plugged");
const zuza::base::String kExtraStatus("status");

struct StatusName {
    int status;
    const char* text;
};
const StatusName kStatusTexts[] = {
    {2, "BatteryManager.BATTERY_STATUS_CHARGING"},
    {3, "BatteryManager.BATTERY_STATUS_DISCHARGING"},
    {4, "BatteryManager.BATTERY_STATUS_NOT_CHARGING"},
    {5, "BatteryManager.BATTERY_STATUS_FULL"},
};
const char* const kStatusUnknown = "BatteryManager.BATTERY_STATUS_UNKNOWN";

// No other power-source text exists: USB (2) reads as AC too.
const StatusName kPlugTypeTexts[] = {
    {1, "BatteryManager.BATTERY_PLUGGED_AC"},
    {2, "BatteryManager.BATTERY_PLUGGED_AC"},
};

} // namespace

PowerManagerService::PowerManagerService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context)
{
    registerServiceFuncs<PowerManagerService>(this, {
        {"getBatteryStatus", &PowerManagerService::getBatteryStatus},
    });
}

PowerManagerService::~PowerManagerService()
{
    awaitDeliveries();
}

void PowerManagerService::startService()
{
    const zuza::core::DemandFilter filter(zuza::core::Demand::ACTION_BATTERY_CHANGED);
    getContext()->registerSubscriber(this, filter);
}

void PowerManagerService::stopService()
{
    getContext()->unregisterSubscriber(this);
}

std::string PowerManagerService::levelText(int level, int scale)
{
    // A scale that cannot divide leaves the level as it came, as a percentage.
    const long long percent = scale > 0 ? static_cast<long long>(level) * 100 / scale : level;
    return longLongToString(percent) + "%";
}

const char* PowerManagerService::statusText(int status)
{
    for (const StatusName& entry : kStatusTexts) {
        if (entry.status == status)
            return entry.text;
    }
    return kStatusUnknown;
}

const char* PowerManagerService::plugTypeText(int plugged)
{
    for (const StatusName& entry : kPlugTypeTexts) {
        if (entry.status == plugged)
            return entry.text;
    }
    return "";
}

void PowerManagerService::onReceive(zuza::core::Context*, const zuza::core::Demand& demand)
{
    if (!demand.getAction().equals(zuza::core::Demand::ACTION_BATTERY_CHANGED))
        return;
    const int64_t now = getCurrentTimeMillis();
    const std::string newLevel =
        levelText(demand.getIntExtra(kExtraLevel, 0), demand.getIntExtra(kExtraScale, 100));
    const char* newPlugType = plugTypeText(demand.getIntExtra(kExtraPlugged, -1));
    const char* newStatus = statusText(demand.getIntExtra(kExtraStatus, 1));
    ScopedMutexLock lock(&batteryMutex);
    // Readers without the lock see 0 while the values change, and take the
    // lock then.
    texts.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    lastUpdate.store(now, std::memory_order_relaxed);
    level = newLevel;
    status = newStatus;
    plugType = newPlugType;
    texts.store(nextTexts(), std::memory_order_release);
}

uint64_t PowerManagerService::nextTexts()
{
    // Process-wide, so that no two services' texts ever share a number.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void PowerManagerService::getBatteryStatus(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    // Each connection thread keeps the record it answered with last: the
    // texts change only with a broadcast, so most answers set just the age,
    // and none declares a record or copies a text anew.
    struct KeptAnswer {
        data_binding::BatteryStatus result;
        uint64_t texts = 0;
    };
    thread_local KeptAnswer keptAnswer;
    // Found once: each naming of a thread's variable in a loaded library is
    // a call that finds it.
    KeptAnswer& kept = keptAnswer;
    // Most answers find the texts they hold still current and read the time
    // of the report without the lock (every connection's thread would write
    // its word on every answer): the texts' number read before and after the
    // time, unchanged and not 0, says no broadcast came between.
    int64_t updatedAt = 0;
    const uint64_t current = texts.load(std::memory_order_acquire);
    bool consistent = false;
    if (current != 0 && current == kept.texts) {
        updatedAt = lastUpdate.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        consistent = texts.load(std::memory_order_relaxed) == current;
    }
    if (!consistent) {
        ScopedMutexLock lock(&batteryMutex);
        updatedAt = lastUpdate.load(std::memory_order_relaxed);
        kept.result.setLevel(level);
        kept.result.setPlugType(plugType);
        kept.result.setStatus(status);
        kept.texts = texts.load(std::memory_order_relaxed);
    }
    kept.result.setAge(getCurrentTimeMillis() - updatedAt);
    WebServiceResultObjectStream::sendObject(request, response, kept.result);
}

} // namespace com_pavex_ruv
