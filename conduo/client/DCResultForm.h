#pragma once
// A client call's result from what the transport gave back: the reply
// (null for none) and the error it set. Each stores the call's error in
// `error` (which may be null) and gives the result:
// - the transport's error is passed on unchanged;
// - no reply and no error (the device left OBL mode while the request
//   failed) is a failure of every kind of call: "DCDomain" code 25;
// - then, by kind, as below.
#include "WSValue.h"

#include <QByteArray>
#include <QString>

#include <memory>

class OBLError;
class WSClassInfo;
class WSXMLElement;

// True when the exchange succeeded; the reply's bytes are not looked at.
bool DCBoolResult(const QByteArray& reply, const OBLError& transportError, OBLError* error);
// The reply as received (empty stays empty).
QByteArray DCDataResult(const QByteArray& reply, const OBLError& transportError, OBLError* error);
// The reply decoded as UTF-8; an empty reply gives an empty text, one that
// is not UTF-8 gives null and no error.
QString DCTextResult(const QByteArray& reply, const OBLError& transportError, OBLError* error);
// The reply's document element (read under the nesting cap; no document
// type declarations). A reply that passed its size limit, or that does not
// read as XML, gives the XML reader's error.
std::unique_ptr<WSXMLElement> DCElementResult(const QByteArray& reply, const OBLError& transportError,
                                              OBLError* error);
// A new object of the class filled from the document element; its name is
// not compared with anything.
WSObjectPtr DCObjectResult(const WSClassInfo& classInfo, const QByteArray& reply, const OBLError& transportError,
                           OBLError* error);
template<class T>
std::shared_ptr<T> DCObjectResult(const QByteArray& reply, const OBLError& transportError, OBLError* error)
{
    return std::static_pointer_cast<T>(DCObjectResult(T::staticClassInfo(), reply, transportError, error));
}
