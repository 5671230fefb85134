#include "services/MessageService.h"

#include "MessageUtils.h"
#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/SMSMessage.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/SmsInfos.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>

#include <type_traits>
#include <vector>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::SimpleRootObject;
using data_binding::SMSMessage;
using zuza::content::SmsInfos;

namespace {

typedef std::vector<boost::shared_ptr<SimpleRootObject<long long>>> IdList;

struct MessageCursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};

boost::shared_ptr<zuza::storage::Cursor> ownedMessageCursor(zuza::storage::Cursor* cursor)
{
    return boost::shared_ptr<zuza::storage::Cursor>(cursor, MessageCursorCloser());
}

AbsoluteXmlName messageWsName(const char* localName)
{
    return AbsoluteXmlName(orbilo::WebServiceNamespaceURN, localName);
}

// "_id IN (4,9,12)"; empty for no ids.
std::string idsInSelection(const IdList& ids)
{
    std::string inList;
    for (const auto& item : ids) {
        long long id = -1;
        if (item)
            item->getValue(id);
        inList += (inList.empty() ? " IN (" : ",") + longLongToString(id);
    }
    return inList.empty() ? inList : SmsInfos::ID().string() + inList + ")";
}

// A new row never takes the desktop's id, and an update addresses its row
// through the selection: the values go to the store without "_id". The
// platform's value set has no removal, so the rest is copied.
zuza::content::ContentValues valuesWithoutId(SMSMessage& message)
{
    zuza::content::ContentValues all;
    MessageUtils::toContentValues(message, all);
    zuza::content::ContentValues values;
    const std::string id = SmsInfos::ID().string();
    for (const auto& [column, value] : all.entries()) {
        if (column == id)
            continue;
        std::visit(
            [&values, &column](const auto& typed) {
                using T = std::decay_t<decltype(typed)>;
                if constexpr (std::is_same_v<T, int64_t>)
                    values.addValue(zuza::base::String(column), typed);
                else if constexpr (std::is_same_v<T, std::string>)
                    values.addValue(zuza::base::String(column), zuza::base::String(typed));
                else if constexpr (std::is_same_v<T, std::monostate>)
                    values.addNull(zuza::base::String(column));
            },
            value);
    }
    return values;
}

void sendCount(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, const char* name,
               int count)
{
    SimpleRootObject<int> answer(AbsoluteXmlName("", name));
    answer.setValue(count);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.SendObject(answer);
    out.EndResponse();
}

} // namespace

MessageService::MessageService(const boost::shared_ptr<zuza::core::Context>& context) : RuvServiceBase(context)
{
    registerServiceFuncs<MessageService>(this, {
        {"getAllSMSMessages", &MessageService::getAllSMSMessages},
        {"addSMSMessages", &MessageService::addSMSMessages},
        {"updateSMSMessages", &MessageService::updateSMSMessages},
        {"getSMSMessage", &MessageService::getSMSMessage},
        {"deleteMessages", &MessageService::deleteMessages},
        {"getAllSMSMessageIDs", &MessageService::getAllSMSMessageIDs},
        {"getSMSMessages", &MessageService::getSMSMessages},
    });
    mpSmsInfos = boost::make_shared<SmsInfos>(context.get());
}

MessageService::~MessageService() = default;

// One record at a time, each its own chunk: the list is never held whole.
void MessageService::streamRecords(zuza::storage::Cursor& cursor, WebServiceResultObjectStream& out)
{
    zuza::content::ZeltoMmsSmsInfos threads(getContext().get());
    MessageUtils::RowReader reader(cursor, threads);
    const AbsoluteXmlName item = messageWsName("item");
    // One record, filled anew for each row and sent before the next.
    SMSMessage message;
    for (bool row = cursor.moveToFirst(); row; row = cursor.moveToNext()) {
        reader.read(message);
        message.changeXmlName(item);
        out.SendObject(message);
    }
    cursor.close();
}

void MessageService::getAllSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "SMSMsgs");
    const auto cursor = ownedMessageCursor(mpSmsInfos->getN(SmsInfos::SMS_URI(), nullptr, nullptr, nullptr, nullptr));
    if (cursor)
        streamRecords(*cursor, out);
    out.EndCollection();
    out.EndResponse();
}

void MessageService::getSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    IdList ids;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "CollectionOfLong", ids)) {
        request.cleanUpRequestBody();
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid ids of the sms", false);
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "SMSMsgs");
    if (!ids.empty()) {
        const zuza::base::String selection(idsInSelection(ids));
        const auto cursor = ownedMessageCursor(mpSmsInfos->getN(SmsInfos::SMS_URI(), nullptr, &selection, nullptr, nullptr));
        if (cursor)
            streamRecords(*cursor, out);
    }
    out.EndCollection();
    out.EndResponse();
}

void MessageService::getAllSMSMessageIDs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    // The ids alone: the other columns are not read.
    zuza::base::StringArray projection(1);
    projection.replaceAt(0, SmsInfos::ID());
    const auto cursor =
        ownedMessageCursor(mpSmsInfos->getN(SmsInfos::SMS_URI(), &projection, nullptr, nullptr, nullptr));
    if (!cursor) {
        ServiceUtils::sendResponse(request, response, 500, "text/plain", "failed to query sms", false);
        return;
    }
    const int idColumn = cursor->getColumnIndex(SmsInfos::ID());
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "CollectionOfLong");
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        SimpleRootObject<long long> id(AbsoluteXmlName("", "item"));
        id.setValue(cursor->getLong(idColumn));
        out.SendObject(id);
    }
    cursor->close();
    out.EndCollection();
    out.EndResponse();
}

void MessageService::getSMSMessage(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "MessageService::getSMSMessage");
    long long id = 0;
    WebServiceInputObjectStream input(request);
    input.getParameter("id", id);
    request.cleanUpRequestBody();
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    const zuza::base::String selection(SmsInfos::ID().string() + "=?");
    zuza::base::StringArray arguments(1);
    arguments.replaceAt(0, zuza::base::String(longLongToString(id)));
    const auto cursor = ownedMessageCursor(mpSmsInfos->getN(SmsInfos::SMS_URI(), nullptr, &selection, &arguments, nullptr));
    if (cursor) {
        if (cursor->moveToFirst()) {
            zuza::content::ZeltoMmsSmsInfos threads(getContext().get());
            out.SendObject(*MessageUtils::toSMSMessage(*cursor, threads));
        }
        cursor->close();
    }
    out.EndResponse();
    RUV_LOG(3, "MessageService::getSMSMessage");
}

void MessageService::addSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    std::vector<boost::shared_ptr<SMSMessage>> messages;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "SMSMsgs", messages)) {
        RUV_LOG(5, "invalid body of addSMSMessages");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid message list", false);
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    std::vector<long long> newIds;
    newIds.reserve(messages.size());
    for (const auto& message : messages) {
        const zuza::net::Uri row = mpSmsInfos->add(SmsInfos::SMS_URI(), valuesWithoutId(*message));
        const long long id = zuza::content::ContentUris::parseId(row);
        newIds.push_back(id);
        RUV_LOG(3, "mpSmsInfos->Add, %lld", id);
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "CollectionOfLong");
    for (const long long newId : newIds) {
        SimpleRootObject<long long> item(AbsoluteXmlName("", "item"));
        item.setValue(newId);
        out.SendObject(item);
    }
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "addSMSMessages Leave");
}

void MessageService::updateSMSMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    std::vector<boost::shared_ptr<SMSMessage>> messages;
    WebServiceInputObjectStream input(request);
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "SMSMsgs", messages)) {
        RUV_LOG(5, "invalid body of updateSMSMessages");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid message list", false);
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    int updated = 0;
    const zuza::base::String selection(SmsInfos::ID().string() + "=?");
    for (const auto& message : messages) {
        long long id = -1;
        message->get_ID(id);
        zuza::base::StringArray arguments(1);
        arguments.replaceAt(0, zuza::base::String(longLongToString(id)));
        if (mpSmsInfos->set(SmsInfos::SMS_URI(), valuesWithoutId(*message), &selection, &arguments) >= 1)
            ++updated;
    }
    sendCount(request, response, "CountOfUpdatedSMSMsgs", updated);
    RUV_LOG(3, "updateSMSMessages Leave:%d", updated);
}

void MessageService::deleteMessages(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    bool isSMS = true;
    WebServiceInputObjectStream input(request);
    input.getParameter("isSMS", isSMS);
    IdList ids;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "CollectionOfLong", ids) || ids.empty()) {
        RUV_LOG(5, "invalid body of deleteMessages");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid delete message id list", false);
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    const zuza::base::String selection(idsInSelection(ids));
    int count = 0;
    if (isSMS)
        count = mpSmsInfos->remove(SmsInfos::SMS_URI(), &selection, nullptr);
    RUV_LOG(3, "smsIDList.size() %d", static_cast<int>(ids.size()));
    sendCount(request, response, "CountOfDeletedMessages", count);
}

} // namespace com_pavex_ruv
