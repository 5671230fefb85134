#pragma once
// Reads the phone's default sound of a kind, and makes an audio file on the
// phone the default sound of a kind (after the media scanner has given it a
// content URI).
#include "RuvServiceBase.h"

#include <boost/function.hpp>
#include <string>

namespace zuza::net {
class Uri;
}

namespace com_pavex_ruv {

class RingtoneService : public RuvServiceBase {
public:
    // Scans one file and gives its content URI; false when the scan gave
    // none in time.
    using ScanFunction = boost::function<bool(zuza::core::Context& context, const std::string& path, zuza::net::Uri& uri)>;

    explicit RingtoneService(const boost::shared_ptr<zuza::core::Context>& context);
    ~RingtoneService() override;

    void startService() override {}
    void stopService() override {}

    // Replaces the media scanner for every ringtone service of the process
    // (a host or test without the platform's scanner); an empty function
    // restores it.
    static void setScanFunction(const ScanFunction& scan);

private:
    void getCurrentDefaultRingtone(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void setFileToCurrentDefaultRingtone(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
