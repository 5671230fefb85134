#include "RUDURCallDefinition.h"

#include "DCDevice.h"

QByteArray RUDURPerform(const RUDURCallRow& row, DCDevice& device, std::initializer_list<DCQueryValue> queryValues,
                        std::initializer_list<RUDURHeaderValue> headers, const QByteArray& body, quint32 timeout,
                        OBLError& transportError)
{
    DCServiceRequest request;
    request.verb = row.verb == RUDURVerb::GET ? DCServiceRequest::Verb::Get : DCServiceRequest::Verb::Post;
    request.path = QString::fromLatin1(row.path);
    if (*row.query) {
        request.params = DCFormatQuery(QString::fromLatin1(row.query), queryValues);
        // Only a row whose inputs do not fit its own format gives none; the
        // table test calls every row.
        Q_ASSERT_X(!request.params.isNull(), row.function, "inputs do not fit the query format");
    }
    for (const RUDURHeaderValue& header : headers) {
        const QString name = QString::fromLatin1(header.name);
        request.headers.insert(name, header.escaped ? DCHeaderSet({{name, header.value}}).value(name) : header.value);
    }
    request.body = body;
    if (row.contentType)
        request.contentType = QString::fromLatin1(row.contentType);
    request.timeout = timeout;
    if (row.result == RUDURResultKind::Object)
        request.replyLimit = DCDevice::objectReplyLimit;
    return device.perform(request, &transportError);
}
