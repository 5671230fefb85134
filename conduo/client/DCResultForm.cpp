#include "DCResultForm.h"

#include "DCError.h"
#include "DCHTTPCarrier.h"

#include "WSObject.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QStringDecoder>

namespace {

// False, with the call's error stored, when there is nothing to convert.
bool hasReply(const QByteArray& reply, const OBLError& transportError, OBLError* error)
{
    clearError(error);
    if (isErrorSet(transportError)) {
        setError(error, transportError);
        return false;
    }
    if (reply.isNull()) {
        setError(error, createDCError(25));
        return false;
    }
    return true;
}

} // namespace

bool DCBoolResult(const QByteArray& reply, const OBLError& transportError, OBLError* error)
{
    return hasReply(reply, transportError, error);
}

QByteArray DCDataResult(const QByteArray& reply, const OBLError& transportError, OBLError* error)
{
    return hasReply(reply, transportError, error) ? reply : QByteArray();
}

QString DCTextResult(const QByteArray& reply, const OBLError& transportError, OBLError* error)
{
    if (!hasReply(reply, transportError, error))
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(reply);
    if (decoder.hasError())
        return QString();
    return text.isNull() ? QString(QLatin1StringView("")) : text;
}

std::unique_ptr<WSXMLElement> DCElementResult(const QByteArray& reply, const OBLError& transportError,
                                              OBLError* error)
{
    if (transportError.domain() == DCHTTPCarrier::errorDomain
        && transportError.code() == DCHTTPCarrier::ErrorDataLengthExceedsMaximum) {
        setError(error, OBLError(WSXMLDocument::errorDomain, WSXMLDocument::ErrorRefused,
                                 {{OBLError::localizedDescriptionKey,
                                   QStringLiteral("The reply is larger than the XML reader takes.")}}));
        return nullptr;
    }
    if (!hasReply(reply, transportError, error))
        return nullptr;
    return WSXMLDocument::rootElementWithData(reply, error);
}

WSObjectPtr DCObjectResult(const WSClassInfo& classInfo, const QByteArray& reply, const OBLError& transportError,
                           OBLError* error)
{
    const std::unique_ptr<WSXMLElement> root = DCElementResult(reply, transportError, error);
    if (!root)
        return nullptr;
    return WSObject::readFromXML(classInfo, *root, error);
}
