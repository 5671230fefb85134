#include "Tervane.h"

#include "RuvLog.h"
#include "ServerControlActions.h"
#include "ZuzaUtils.h"

#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Context.h>

using com_pavex_ruv::ServerRequest;
using com_pavex_ruv::ZuzaUtils;

namespace {
const zuza::core::ComponentRegistration<Tervane> registration(zuza::core::ComponentLoader::TYPE_PAGE);
}

void Tervane::onInit(zuza::core::Persistence*)
{
    handleIntent(getDemand());
}

void Tervane::onNewDemand(const zuza::core::Demand& demand)
{
    invokeDelegate(demand);
}

void Tervane::handleIntent(const zuza::core::Demand& demand)
{
    switch (com_pavex_ruv::serverRequestFor(demand.getAction())) {
    case ServerRequest::start:
        startServer();
        break;
    case ServerRequest::stop:
        stopServer();
        break;
    case ServerRequest::none:
        RUV_LOG(4, "unknown demand %s", demand.getAction().string().c_str());
        break;
    }
    // The page is only a way in: it never stays on screen.
    finish();
}

void Tervane::startServer()
{
    zuza::core::Context context(static_cast<zuza::core::Page*>(this));
    ZuzaUtils::startService(&context, "BackgroundService");
}

void Tervane::stopServer()
{
    zuza::core::Context context(static_cast<zuza::core::Page*>(this));
    ZuzaUtils::stopService(&context, "BackgroundService");
}
