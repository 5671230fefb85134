#pragma once
// The phone's text messages (SMS) for the desktop: listed whole or by id,
// their ids, one message, added, updated and deleted. MMS are not served:
// no MMS method is registered and deleting MMS deletes nothing.
#include "RuvServiceBase.h"

#include <boost/shared_ptr.hpp>

namespace zuza::content {
class SmsInfos;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

class WebServiceResultObjectStream;

class MessageService : public RuvServiceBase {
public:
    explicit MessageService(const boost::shared_ptr<zuza::core::Context>& context);
    ~MessageService() override;

    void startService() override {}
    void stopService() override {}

private:
    void getAllSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getSMSMessage(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void deleteMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getAllSMSMessageIDs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    // Sends one "item" per row as the cursor advances, then closes it.
    void streamRecords(zuza::storage::Cursor& cursor, WebServiceResultObjectStream& out);

    boost::shared_ptr<zuza::content::SmsInfos> mpSmsInfos;
};

} // namespace com_pavex_ruv
