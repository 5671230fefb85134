#include "MtpSession.h"

#include <mutex>

namespace {

std::mutex factoryLock;
MtpSessionFactory defaultFactory;

} // namespace

std::shared_ptr<MtpSession> makeLibmtpSession();

std::shared_ptr<MtpSession> makeDefaultMtpSession()
{
    {
        const std::scoped_lock lock(factoryLock);
        if (defaultFactory)
            return defaultFactory();
    }
    return makeLibmtpSession();
}

void setDefaultMtpSessionFactory(MtpSessionFactory factory)
{
    const std::scoped_lock lock(factoryLock);
    defaultFactory = std::move(factory);
}
