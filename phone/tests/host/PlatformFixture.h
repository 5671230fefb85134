#pragma once
// The phone platform around in-process tests of the library's components: a
// temporary phone root, the package declared as the host declares it, the
// component thread running, and a clock the test moves.
#include <zuza/base/Clock.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zuza::core {
class Demand;
}

namespace tervane_test {

class FakeClock : public zuza::base::Clock {
public:
    explicit FakeClock(int64_t start) : now(start) {}
    int64_t currentTimeMillis() const override { return now; }
    void advance(int64_t millis);

private:
    std::atomic<int64_t> now;
};

class PlatformFixture {
public:
    // withPhoneRoot false: no phone root, so no preferences either.
    explicit PlatformFixture(bool withPhoneRoot = true);
    ~PlatformFixture();
    PlatformFixture(const PlatformFixture&) = delete;
    PlatformFixture& operator=(const PlatformFixture&) = delete;

    // A broadcast from the platform; returns once the component thread has
    // handled it.
    void broadcast(const zuza::core::Demand& demand);
    void startPage(const zuza::core::Demand& demand);
    void invokeDelegate(const zuza::core::Demand& demand);
    // Moves the clock, fires the alarms now due and lets them be handled.
    void advance(int64_t millis);
    // Lets the component thread run everything posted so far, including
    // what that posts in turn.
    void settle();

    bool isRunning(const std::string& className);
    // Background components that ended, in order (read after settle()).
    std::vector<std::string> endedComponents();
    const std::string& socketName() const { return socket; }

    static constexpr const char* kPackageName = "RuvZeltoSync";

private:
    std::string folder;
    std::string socket;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<std::vector<std::string>> ended;
};

} // namespace tervane_test
