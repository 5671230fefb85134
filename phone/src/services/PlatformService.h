#pragma once
// Tells the desktop what the phone and the on-phone package are: the
// package's version, the build values, the phone maker's platform values
// and any system property by name.
#include "RuvServiceBase.h"

namespace com_pavex_ruv {

class PlatformService : public RuvServiceBase {
public:
    explicit PlatformService(const boost::shared_ptr<zuza::core::Context>& context);
    ~PlatformService() override;

    void startService() override {}
    void stopService() override {}

private:
    void getApkVersion(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getPlatformInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getZeltoPlatformInfo(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getSystemProperty(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
