#pragma once
// The waits and delays of the components and services. Each has its fixed
// value where it is used; a test installs shorter ones here so that a 58-second
// poll or a five-second alarm runs in milliseconds.
#include <cstdint>
#include <optional>

namespace com_pavex_ruv {

struct ServiceTimings {
    std::optional<int64_t> pollTimeoutMillis;        // longest wait of one long poll
    std::optional<uint64_t> deviceIdleMillis;        // idle time after which a device's polls are dropped
    std::optional<uint32_t> cleanupDelayMillis;      // delay of the notification clean-up timer
    std::optional<int64_t> cdMountAlarmDelayMillis;  // wait for the automount intent after USB power
    std::optional<int> dismissPolls;                 // polls of a stopping stack at dismissal
    std::optional<uint32_t> dismissPollMicros;       // sleep before each of those polls

    static ServiceTimings current();
    // Replaces every value (an empty one means the fixed value).
    static void install(const ServiceTimings& timings);
};

} // namespace com_pavex_ruv
