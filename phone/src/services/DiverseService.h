#pragma once
// The desktop's small device-level questions: liveness probes, the device
// description, check-in data, the lasting instance id, a status probe with
// the external storage's mount state, the CMCC test, and the wallpaper.
#include "RuvServiceBase.h"

namespace zuza::base {
class String;
}
namespace zuza::core {
class Display;
}
namespace com_pavex_ruv::data_binding {
class RootDeviceInfo;
class ZeltoCheckIn;
}

namespace com_pavex_ruv {

class DiverseService : public RuvServiceBase {
public:
    DiverseService(const boost::shared_ptr<zuza::core::Context>& context,
                   const boost::shared_ptr<zuza::core::Display>& display);
    ~DiverseService() override;

    void startService() override {}
    void stopService() override {}

    // The telephony device id, else the serial number; asked anew each time.
    zuza::base::String getDeviceUuid();
    // The stored instance id; created and stored when there is none.
    zuza::base::String getInstanceIDImpl();
    void getRootDeviceInfoImpl(data_binding::RootDeviceInfo& info);
    void fillZeltoCheckInData(data_binding::ZeltoCheckIn& checkIn);

    static constexpr const char* kInstanceIdSetting = "com.pavex.instance-id";

protected:
    // Called by "alive_get" and "connect" before they reply.
    virtual void connectImpl() {}

private:
    void getRootDeviceInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getInstanceID(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getZeltoCheckInData(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void alive(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void alive_get(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void connect(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void keepAlive(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void keepAliveEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getWallpaper(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void setWallpaper(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void isCMCC(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    boost::shared_ptr<zuza::core::Display> display;
};

// The phone is a CMCC model (product name or SKU).
bool isCMCCDevice();

} // namespace com_pavex_ruv
