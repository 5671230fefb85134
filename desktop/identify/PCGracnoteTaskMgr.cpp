#include "PCGracnoteTaskMgr.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& gracenoteFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

PCGracnoteTaskMgr::Factory& gracenoteFactory()
{
    static PCGracnoteTaskMgr::Factory factory;
    return factory;
}

} // namespace

std::shared_ptr<PCGracnoteTaskMgr> PCGracnoteTaskMgr::make()
{
    Factory factory;
    {
        const std::scoped_lock lock(gracenoteFactoryMutex());
        factory = gracenoteFactory();
    }
    return factory ? factory() : nullptr;
}

PCGracnoteTaskMgr::Factory PCGracnoteTaskMgr::setFactory(Factory factory)
{
    const std::scoped_lock lock(gracenoteFactoryMutex());
    return std::exchange(gracenoteFactory(), std::move(factory));
}
