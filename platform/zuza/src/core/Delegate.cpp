#include "zuza/core/Delegate.h"

#include "zuza/core/Display.h"
#include "zuza/core/Platform.h"

#include <memory>

namespace zuza::core {

int Delegate::onInvoke(const Demand&, int, int)
{
    return 0;
}

int Delegate::onBind(const Demand&)
{
    return 0;
}

bool Delegate::onUnbind(const Demand&)
{
    return false;
}

Display* Delegate::getDisplayN()
{
    return std::make_unique<Display>().release();
}

void Delegate::startForeground(int id, const service::Notification&)
{
    Platform::getInstance().setForeground(this, id);
}

void Delegate::stopForeground(bool)
{
    Platform::getInstance().setForeground(this, -1);
}

void Delegate::revokeSelf()
{
    Platform::getInstance().revokeDelegate(this);
}

} // namespace zuza::core
