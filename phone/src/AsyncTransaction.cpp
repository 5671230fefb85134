#include "AsyncTransaction.h"

#include "ServiceUtils.h"

#include <string>

namespace com_pavex_ruv {

void sendAsyncBatchReply(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                         AsyncBatchResult result, const char* items)
{
    switch (result) {
    case AsyncBatchResult::Opened:
    case AsyncBatchResult::Queued:
        ServiceUtils::sendResponse(request, response, 200, "", "", false);
        return;
    case AsyncBatchResult::OtherTransaction:
        ServiceUtils::sendText(request, response, 409, "another async transaction is open");
        return;
    case AsyncBatchResult::WrongKind:
        ServiceUtils::sendText(request, response, 409, "the open async transaction is of another kind");
        return;
    case AsyncBatchResult::QueueFull:
    case AsyncBatchResult::NoWorker:
        ServiceUtils::sendText(request, response, 503,
                               std::string("the async transaction cannot take more ") + items + " now");
        return;
    }
}

} // namespace com_pavex_ruv
