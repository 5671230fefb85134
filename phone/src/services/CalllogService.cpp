#include "services/CalllogService.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/CallLogRecord.h"
#include "data_binding/LongArray.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/content/CallLog.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::CallLogRecord;
using data_binding::LongArray;
using data_binding::SimpleRootObject;
using zuza::content::CallLog;
using zuza::content::Calls;
using zuza::content::ZeltoCalls;

namespace {

using ServiceUtils::isPost;

// A removal names at most this many ids, so that its where-clause stays short.
constexpr size_t kIdsPerRemoval = 100;

struct CalllogCursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using CalllogCursorPtr = std::unique_ptr<zuza::storage::Cursor, CalllogCursorCloser>;

} // namespace

namespace {

// The columns of a call-log cursor, looked up once per query.
struct CallLogColumns {
    explicit CallLogColumns(zuza::storage::Cursor& cursor)
        : id(cursor.getColumnIndex(Calls::_ID())), name(cursor.getColumnIndex(Calls::NAME())),
          phoneType(cursor.getColumnIndex(ZeltoCalls::PHONE_TYPE())), date(cursor.getColumnIndex(Calls::DATE())),
          duration(cursor.getColumnIndex(Calls::DURATION())), number(cursor.getColumnIndex(Calls::NUMBER())),
          type(cursor.getColumnIndex(Calls::TYPE()))
    {
    }
    int id, name, phoneType, date, duration, number, type;
};

// Fills a record that may have held another row before.
void fillCallLogRecord(zuza::storage::Cursor& cursor, const CallLogColumns& columns, CallLogRecord& target)
{
    target.clearValues();
    CallLogRecord* const record = &target;
    if (columns.id >= 0)
        record->set_ID(cursor.getLong(columns.id));
    if (columns.name >= 0)
        record->setCachedName(toStdString(cursor.getString(columns.name)));
    if (columns.phoneType >= 0 && !cursor.isNull(columns.phoneType))
        record->setCachedNumberType(cursor.getInt(columns.phoneType));
    if (columns.date >= 0 && !cursor.isNull(columns.date))
        record->setDate(cursor.getLong(columns.date));
    if (columns.duration >= 0 && !cursor.isNull(columns.duration))
        record->setDurationInSec(cursor.getLong(columns.duration));
    if (columns.number >= 0)
        record->setNumber(toStdString(cursor.getString(columns.number)));
    if (columns.type >= 0 && !cursor.isNull(columns.type))
        record->setType(cursor.getInt(columns.type));
}

boost::shared_ptr<CallLogRecord> createCallLogRecord(zuza::storage::Cursor& cursor, const CallLogColumns& columns)
{
    auto record = boost::make_shared<CallLogRecord>();
    fillCallLogRecord(cursor, columns, *record);
    return record;
}

} // namespace

boost::shared_ptr<CallLogRecord> createCallLogRecord(zuza::storage::Cursor& cursor)
{
    return createCallLogRecord(cursor, CallLogColumns(cursor));
}

void fillCallLogContentValues(CallLogRecord& record, zuza::content::ContentValues& values)
{
    std::string text;
    if (record.getCachedName(text))
        values.addValue(Calls::NAME(), zuza::base::String(text.c_str()));
    int number = 0;
    if (record.getCachedNumberType(number))
        values.addValue(ZeltoCalls::PHONE_TYPE(), number);
    long long wide = 0;
    if (record.getDate(wide))
        values.addValue(Calls::DATE(), wide);
    if (record.getDurationInSec(wide))
        values.addValue(Calls::DURATION(), wide);
    if (record.getNumber(text))
        values.addValue(Calls::NUMBER(), zuza::base::String(text.c_str()));
    int type = Calls::Type::INCOMMING_TYPE;
    record.getType(type);
    values.addValue(Calls::TYPE(), type);
}

CalllogService::CalllogService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<CalllogService>(this, {
        {"getAllCalls", &CalllogService::getAllCalls},
        {"deleteCalls", &CalllogService::deleteCalls},
        {"addAtMost300Calls", &CalllogService::addAtMost300Calls},
        {"updateCallLogsWithRawContactIds", &CalllogService::updateCallLogsWithRawContactIds},
    });
}

CalllogService::~CalllogService() = default;

// Each record is built and sent as its own chunk while the query is still
// open: memory does not grow with the call log.
void CalllogService::getAllCalls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "CallLogCalls");
    const std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    CalllogCursorPtr cursor(resolver->queryN(CallLog::Uri::CALLLOG_CONTENT_URI(), nullptr, nullptr, nullptr, nullptr));
    if (cursor) {
        const CallLogColumns columns(*cursor);
        CallLogRecord record;
        while (cursor->moveToNext()) {
            fillCallLogRecord(*cursor, columns, record);
            out.SendObject(record);
        }
        cursor->close();
    }
    out.EndCollection();
    out.EndResponse();
}

void CalllogService::deleteCalls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        RUV_LOG(5, "Invalid method for deleting call record, must be POST");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "the request must be POST", false);
        return;
    }
    std::vector<boost::shared_ptr<LongArray>> arrays;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects("", "", arrays) || arrays.empty() || !arrays.front()) {
        RUV_LOG(5, "Invalid body for deleting call-log");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid call-log-ids", false);
        return;
    }
    LongArray::Values ids;
    arrays.front()->getValues(ids);
    int deleted = 0;
    if (!ids.empty()) {
        CallLog callLog(getContext().get());
        // Taken from the end of the list, so each removal names its ids last
        // one first.
        while (!ids.empty()) {
            std::string where;
            for (size_t taken = 0; taken < kIdsPerRemoval && !ids.empty(); ++taken) {
                long long id = 0;
                if (ids.back())
                    ids.back()->getValue(id);
                ids.pop_back();
                where += where.empty() ? toStdString(Calls::_ID()) + " IN (" : ",";
                where += longLongToString(id);
            }
            if (!where.empty()) {
                where += ")";
                deleted += callLog.remove(CallLog::Uri::CALLLOG_CONTENT_URI(), zuza::base::String(where), nullptr);
            }
        }
    }
    SimpleRootObject<int> count(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "CountOfDeletedCallLogs"));
    count.setValue(deleted);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.SendObject(count);
    out.EndResponse();
}

// Every record of the body is inserted, one provider call each, whatever the
// method's name says. A body that cannot be read is refused whole: nothing is
// inserted.
void CalllogService::addAtMost300Calls(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    if (!isPost(request)) {
        RUV_LOG(5, "Invalid method for adding call record, must be POST");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "the request must be POST", false);
        return;
    }
    std::vector<boost::shared_ptr<CallLogRecord>> records;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "CallLogCalls", records)) {
        RUV_LOG(5, "Invalid body for adding call-log");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid call-log records", false);
        return;
    }
    LongArray::Values ids;
    if (!records.empty()) {
        CallLog callLog(getContext().get());
        ids.reserve(records.size());
        for (const auto& record : records) {
            zuza::content::ContentValues values;
            fillCallLogContentValues(*record, values);
            const zuza::net::Uri row = callLog.add(CallLog::Uri::CALLLOG_CONTENT_URI(), values);
            auto id = boost::make_shared<SimpleRootObject<long long>>();
            id->setValue(zuza::content::ContentUris::parseId(row));
            ids.push_back(id);
        }
    }
    LongArray result;
    result.setValues(ids);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.SendObject(result);
    out.EndResponse();
}

// The contact links of the call log are the platform's own business; the
// desktop only needs to hear that the request was taken.
void CalllogService::updateCallLogsWithRawContactIds(http::IHttpRequestChannel& request,
                                                     http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    ServiceUtils::sendResponse(request, response, 200, "", "", false);
}

} // namespace com_pavex_ruv
