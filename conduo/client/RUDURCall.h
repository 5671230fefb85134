#pragma once
// How the client calls of the on-phone services are declared: one table row
// per method gives its typed function and the request it sends.
//
// Each service header lists its methods once, as an X-macro whose rows read
//     CALL(Function, Verb, "Service/method", "query format", (inputs), body, result)
// - Verb: GET or POST.
// - The query format as the phone reads it ("packageName=%@&resId=%d"), ""
//   for none. Names, "=" and "&" are sent as they stand.
// - Inputs, in the order of the query's placeholders and then the headers:
//   Text(name) a text for "%@" (sent as a URI component; a null text empty),
//   Bool(name) a flag for "%@" ("true" or "false"), Int(name) for "%d",
//   Long(name) for "%qi", HeaderText("Name", name) a text sent in that header
//   (with the legacy escaping), HeaderLong("Name", name) a 64-bit number sent
//   in that header in decimal.
// - body: NoBody, XML("root element", WSClass) (the object written under that
//   root, "application/xml"; WSObject where no caller fixes the class) or
//   Raw("content type") (the caller's bytes as they are).
// - result: Bool, Text (UTF-8), Data (the bytes), Object(WSClass) (the
//   reply's document element read into a new object), or
//   Read(WSClass, reader) for a reply read its own way.
//
// Every function takes the device, its inputs, then the body, the time-out in
// seconds (0: the transport's 30) and the error slot (may be null), and
// makes exactly one request (the transport repairs and retries once).
//
// A service header only declares: includers see a handful of small macros
// and forward declarations. RUDURCallDefinition.h turns the same rows into
// the functions and the table of every call.
#include "WSValue.h"

#include <QByteArray>
#include <QString>

#include <memory>

class DCDevice;
class OBLError;
class WSObject;

// Applies a macro to each element of a list: RUDUR_FOR_EACH(M, a, b, c) gives
// M(a) M(b) M(c). Enough rescans for lists far longer than any row's.
#define RUDUR_PARENS ()
#define RUDUR_EXPAND(...) RUDUR_EXPAND3(RUDUR_EXPAND3(RUDUR_EXPAND3(__VA_ARGS__)))
#define RUDUR_EXPAND3(...) RUDUR_EXPAND2(RUDUR_EXPAND2(RUDUR_EXPAND2(__VA_ARGS__)))
#define RUDUR_EXPAND2(...) RUDUR_EXPAND1(RUDUR_EXPAND1(RUDUR_EXPAND1(__VA_ARGS__)))
#define RUDUR_EXPAND1(...) __VA_ARGS__
#define RUDUR_FOR_EACH(macro, ...) __VA_OPT__(RUDUR_EXPAND(RUDUR_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define RUDUR_FOR_EACH_STEP(macro, first, ...)                                                             \
    macro(first) __VA_OPT__(RUDUR_FOR_EACH_AGAIN RUDUR_PARENS(macro, __VA_ARGS__))
#define RUDUR_FOR_EACH_AGAIN() RUDUR_FOR_EACH_STEP
// The same over a parenthesised list: RUDUR_FOR_EACH_IN(M, (a, b)). The list
// is opened before RUDUR_FOR_EACH counts its elements, so () is empty.
#define RUDUR_FOR_EACH_IN(macro, list) RUDUR_FOR_EACH_OPENED(macro, RUDUR_UNPAREN list)
#define RUDUR_FOR_EACH_OPENED(macro, ...) RUDUR_FOR_EACH(macro, __VA_ARGS__)

#define RUDUR_CAT(a, ...) RUDUR_CAT_(a, __VA_ARGS__)
#define RUDUR_CAT_(a, ...) a##__VA_ARGS__
// (a, b) -> a, b
#define RUDUR_UNPAREN(...) __VA_ARGS__

// An input as a parameter, after a comma.
#define RUDUR_PARAM(input) , RUDUR_CAT(RUDUR_PARAM_, input)
#define RUDUR_PARAM_Text(name) const QString& name
#define RUDUR_PARAM_Bool(name) bool name
#define RUDUR_PARAM_Int(name) qint32 name
#define RUDUR_PARAM_Long(name) qint64 name
#define RUDUR_PARAM_HeaderText(header, name) const QString& name
#define RUDUR_PARAM_HeaderLong(header, name) qint64 name

#define RUDUR_BODY_PARAM(body) RUDUR_CAT(RUDUR_BODY_PARAM_, body)
#define RUDUR_BODY_PARAM_NoBody
#define RUDUR_BODY_PARAM_XML(root, Class) , const Class& body
#define RUDUR_BODY_PARAM_Raw(contentType) , const QByteArray& body

#define RUDUR_RESULT_TYPE(result) RUDUR_CAT(RUDUR_RESULT_TYPE_, result)
#define RUDUR_RESULT_TYPE_Bool bool
#define RUDUR_RESULT_TYPE_Text QString
#define RUDUR_RESULT_TYPE_Data QByteArray
#define RUDUR_RESULT_TYPE_Object(Class) std::shared_ptr<Class>
#define RUDUR_RESULT_TYPE_Read(Class, reader) std::shared_ptr<Class>

#define RUDUR_SIGNATURE(Function, inputs, body, result)                                                    \
    RUDUR_RESULT_TYPE(result)                                                                              \
    Function(DCDevice& device RUDUR_FOR_EACH_IN(RUDUR_PARAM, inputs) RUDUR_BODY_PARAM(body),    \
             quint32 timeout, OBLError* error)

#define RUDUR_DECLARE_CALL(Function, verb, path, query, inputs, body, result)                              \
    RUDUR_SIGNATURE(Function, inputs, body, result);
