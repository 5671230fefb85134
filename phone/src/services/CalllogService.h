#pragma once
// The phone's call log for the desktop: every call listed, calls deleted by
// id (at most 100 per platform call) and added. Keeps nothing between
// requests; deleting and adding want POST.
//
// createCallLogRecord and fillCallLogContentValues convert between a row of
// the call-log provider and the web-service record, both ways.
#include "RuvServiceBase.h"

#include <boost/shared_ptr.hpp>

namespace zuza::content {
class ContentValues;
}
namespace zuza::storage {
class Cursor;
}

namespace com_pavex_ruv {

namespace data_binding {
class CallLogRecord;
}

// A new record from the row the cursor stands on (the cursor does not move).
boost::shared_ptr<data_binding::CallLogRecord> createCallLogRecord(zuza::storage::Cursor& cursor);
// Adds the record's stored columns; a record without "Type" is an incoming call.
void fillCallLogContentValues(data_binding::CallLogRecord& record, zuza::content::ContentValues& values);

class CalllogService : public RuvServiceBase {
public:
    explicit CalllogService(const boost::shared_ptr<zuza::core::Context>& context);
    ~CalllogService() override;

    void startService() override {}
    void stopService() override {}

private:
    void getAllCalls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void deleteCalls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addAtMost300Calls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateCallLogsWithRawContactIds(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
};

} // namespace com_pavex_ruv
