#pragma once
// The sources of the client calls: turns a service's rows (RUDURCall.h) into
// its functions and into rows of the table of every call. Included by those
// sources only.
#include "RUDURCall.h"
#include "RUDURCallTable.h"

#include "DCRequestForm.h"
#include "DCResultForm.h"

#include "OBLError.h"

#include <initializer_list>

// A header an input carries: its name, its text, and whether the text still
// gets the legacy escaping (a number in decimal needs none).
struct RUDURHeaderValue
{
    const char* name;
    QString value;
    bool escaped;
};

// Forms the row's request from its inputs and body and sends it: the reply
// (null for none) and, in transportError, what the transport reported.
QByteArray RUDURPerform(const RUDURCallRow& row, DCDevice& device, std::initializer_list<DCQueryValue> queryValues,
                        std::initializer_list<RUDURHeaderValue> headers, const QByteArray& body, quint32 timeout,
                        OBLError& transportError);

// Query inputs as query values, header inputs left out; each followed by a
// comma, which a braced list allows after its last element too.
#define RUDUR_QUERY_VALUE(input) RUDUR_CAT(RUDUR_QUERY_VALUE_, input)
#define RUDUR_QUERY_VALUE_Text(name) DCQueryValue(name),
#define RUDUR_QUERY_VALUE_Bool(name) DCQueryValue(name),
#define RUDUR_QUERY_VALUE_Int(name) DCQueryValue(name),
#define RUDUR_QUERY_VALUE_Long(name) DCQueryValue(name),
#define RUDUR_QUERY_VALUE_HeaderText(header, name)
#define RUDUR_QUERY_VALUE_HeaderLong(header, name)

#define RUDUR_HEADER_VALUE(input) RUDUR_CAT(RUDUR_HEADER_VALUE_, input)
#define RUDUR_HEADER_VALUE_Text(name)
#define RUDUR_HEADER_VALUE_Bool(name)
#define RUDUR_HEADER_VALUE_Int(name)
#define RUDUR_HEADER_VALUE_Long(name)
#define RUDUR_HEADER_VALUE_HeaderText(header, name) RUDURHeaderValue{header, name, true},
#define RUDUR_HEADER_VALUE_HeaderLong(header, name) RUDURHeaderValue{header, QString::number(name), false},

#define RUDUR_HEADER_NAME(input) RUDUR_CAT(RUDUR_HEADER_NAME_, input)
#define RUDUR_HEADER_NAME_Text(name)
#define RUDUR_HEADER_NAME_Bool(name)
#define RUDUR_HEADER_NAME_Int(name)
#define RUDUR_HEADER_NAME_Long(name)
#define RUDUR_HEADER_NAME_HeaderText(header, name) header,
#define RUDUR_HEADER_NAME_HeaderLong(header, name) header,

// The request body's bytes.
#define RUDUR_BODY_BYTES(body) RUDUR_CAT(RUDUR_BODY_BYTES_, body)
#define RUDUR_BODY_BYTES_NoBody QByteArray()
#define RUDUR_BODY_BYTES_XML(root, Class) DCXMLBody(&static_cast<const WSObject&>(body), QStringLiteral(root))
// Never null: an empty body is still a body and keeps the request on the
// road of requests with one.
#define RUDUR_BODY_BYTES_Raw(contentType) (body.isNull() ? QByteArray("") : body)

#define RUDUR_BODY_KIND(body) RUDUR_CAT(RUDUR_BODY_KIND_, body)
#define RUDUR_BODY_KIND_NoBody RUDURBodyKind::None, nullptr, nullptr, nullptr
#define RUDUR_BODY_KIND_XML(root, Class) RUDURBodyKind::XML, root, "application/xml", #Class
#define RUDUR_BODY_KIND_Raw(contentType) RUDURBodyKind::Raw, nullptr, contentType, nullptr

#define RUDUR_RESULT_KIND(result) RUDUR_CAT(RUDUR_RESULT_KIND_, result)
#define RUDUR_RESULT_KIND_Bool RUDURResultKind::Bool, nullptr
#define RUDUR_RESULT_KIND_Text RUDURResultKind::Text, nullptr
#define RUDUR_RESULT_KIND_Data RUDURResultKind::Data, nullptr
#define RUDUR_RESULT_KIND_Object(Class) RUDURResultKind::Object, #Class
#define RUDUR_RESULT_KIND_Read(Class, reader) RUDURResultKind::Object, #Class

#define RUDUR_RESULT(result) RUDUR_CAT(RUDUR_RESULT_, result)
#define RUDUR_RESULT_Bool DCBoolResult(reply, transportError, error)
#define RUDUR_RESULT_Text DCTextResult(reply, transportError, error)
#define RUDUR_RESULT_Data DCDataResult(reply, transportError, error)
#define RUDUR_RESULT_Object(Class) DCObjectResult<Class>(reply, transportError, error)
#define RUDUR_RESULT_Read(Class, reader) reader(reply, transportError, error)

// The row's initializer.
#define RUDUR_ROW(Function, verb, path, query, inputs, body, result)                                        \
    RUDURCallRow                                                                                           \
    {                                                                                                      \
        #Function, RUDURVerb::verb, path, query, {RUDUR_FOR_EACH_IN(RUDUR_HEADER_NAME, inputs)},           \
            RUDUR_BODY_KIND(body), RUDUR_RESULT_KIND(result)                                               \
    }

#define RUDUR_TABLE_ROW(Function, verb, path, query, inputs, body, result)                                  \
    RUDUR_ROW(Function, verb, path, query, inputs, body, result),

#define RUDUR_DEFINE_CALL(Function, verb, path, query, inputs, body, result)                                \
    RUDUR_SIGNATURE(Function, inputs, body, result)                                                         \
    {                                                                                                      \
        static constexpr RUDURCallRow row = RUDUR_ROW(Function, verb, path, query, inputs, body, result);  \
        OBLError transportError;                                                                           \
        const QByteArray reply = RUDURPerform(row, device, {RUDUR_FOR_EACH_IN(RUDUR_QUERY_VALUE, inputs)}, \
                                              {RUDUR_FOR_EACH_IN(RUDUR_HEADER_VALUE, inputs)},             \
                                              RUDUR_BODY_BYTES(body), timeout, transportError);            \
        return RUDUR_RESULT(result);                                                                       \
    }
