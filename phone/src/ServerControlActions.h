#pragma once
// The intent actions that start and stop the on-phone service, and what each
// asks of the background component.
#include <zuza/base/String.h>

namespace com_pavex_ruv {

enum class ServerRequest { none, start, stop };

inline ServerRequest serverRequestFor(const zuza::base::String& action)
{
    struct Entry {
        const char* action;
        ServerRequest request;
    };
    static const Entry kActions[] = {
        {"com.pavex.ruv.pavexconnect.START_SERVER", ServerRequest::start},
        {"com.pavex.ruv.pavexconnect.INIT_SERVICE", ServerRequest::start},
        {"com.pavex.ruv.pavexconnect.STOP_SERVER", ServerRequest::stop},
        {"com.pavex.ruv.pavexconnect.STOP_SERVICE", ServerRequest::stop},
    };
    for (const Entry& entry : kActions) {
        if (action.equals(entry.action))
            return entry.request;
    }
    return ServerRequest::none;
}

} // namespace com_pavex_ruv
