#include "ServerEventsSubscriber.h"

#include "RuvLog.h"
#include "ServerControlActions.h"
#include "ZuzaUtils.h"

#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Demand.h>

using com_pavex_ruv::ServerRequest;
using com_pavex_ruv::ZuzaUtils;

namespace {
const zuza::core::ComponentRegistration<ServerEventsSubscriber> serverEventsSubscriberRegistration(
    zuza::core::ComponentLoader::TYPE_SUBSCRIBER);
}

void ServerEventsSubscriber::onReceive(zuza::core::Context* context, const zuza::core::Demand& demand)
{
    switch (com_pavex_ruv::serverRequestFor(demand.getAction())) {
    case ServerRequest::start:
        ZuzaUtils::startService(context, "BackgroundService");
        break;
    case ServerRequest::stop:
        ZuzaUtils::stopService(context, "BackgroundService");
        break;
    case ServerRequest::none:
        RUV_LOG(4, "unknown demand %s", demand.getAction().string().c_str());
        break;
    }
}
