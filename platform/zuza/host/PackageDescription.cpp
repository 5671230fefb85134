#include "PackageDescription.h"

#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>
#include <zuza/core/Platform.h>

#include <initializer_list>

namespace zuza::host {

namespace {

struct Declaration {
    const char* className;
    std::initializer_list<const char*> actions;
};

constexpr const char* kStartServer = "com.pavex.ruv.pavexconnect.START_SERVER";
constexpr const char* kInitService = "com.pavex.ruv.pavexconnect.INIT_SERVICE";
constexpr const char* kStopServer = "com.pavex.ruv.pavexconnect.STOP_SERVER";
constexpr const char* kStopService = "com.pavex.ruv.pavexconnect.STOP_SERVICE";

} // namespace

void declareTervanePackage()
{
    const Declaration declarations[] = {
        {"Tervane", {kStartServer, kInitService, kStopServer, kStopService}},
        {"ServerEventsSubscriber", {kStartServer, kInitService, kStopServer, kStopService}},
        {"BackgroundService", {kStartServer, kStopServer}},
        {"CDMountReceiver",
         {"com.zelto.action.usb.automount", core::Demand::ACTION_POWER_CONNECTED,
          core::Demand::ACTION_POWER_DISCONNECTED, "com.pavex.zelto.cd_mount.time_expired"}},
    };
    core::Platform& platform = core::Platform::getInstance();
    for (const Declaration& declaration : declarations) {
        auto action = declaration.actions.begin();
        core::DemandFilter filter(*action);
        for (++action; action != declaration.actions.end(); ++action)
            filter.addAction(*action);
        platform.declareComponent(declaration.className, filter);
    }
}

} // namespace zuza::host
