#pragma once
// Tells the desktop the phone's battery state: keeps the texts of the last
// battery-changed broadcast and answers getBatteryStatus with them and their
// age.
#include "PThreadMutex.h"
#include "RuvServiceBase.h"

#include <zuza/core/Subscriber.h>

#include <cstdint>
#include <atomic>
#include <string>

namespace com_pavex_ruv {

class PowerManagerService : public RuvServiceBase, public zuza::core::Subscriber {
public:
    explicit PowerManagerService(const boost::shared_ptr<zuza::core::Context>& context);
    ~PowerManagerService() override;

    void startService() override;
    void stopService() override;
    void onReceive(zuza::core::Context* context, const zuza::core::Demand& demand) override;

    // The texts of the battery-changed extras.
    static std::string levelText(int level, int scale);
    static const char* statusText(int status);
    static const char* plugTypeText(int plugged);

private:
    void getBatteryStatus(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    // Broadcasts replace the values while connection threads read them.
    PThreadMutex batteryMutex{PThreadMutex::Kind::plain};
    std::string level;
    std::string status;
    std::string plugType;
    // Read without the lock, as a sequence: `texts` is 0 while a broadcast
    // changes the values (see getBatteryStatus).
    std::atomic<int64_t> lastUpdate{-1};
    // Which texts these are: a number no other texts of any service had.
    std::atomic<uint64_t> texts{nextTexts()};

    static uint64_t nextTexts();
};

} // namespace com_pavex_ruv
