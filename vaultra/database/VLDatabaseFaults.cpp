#include "VLDatabaseFaults.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> armed{false};
std::mutex faultMutex;
std::function<bool(const QString&)> failing;

} // namespace

void VLDatabaseFaults::setFailingStatements(std::function<bool(const QString& sql)> predicate)
{
    const std::scoped_lock lock(faultMutex);
    failing = std::move(predicate);
    armed = bool(failing);
}

void VLDatabaseFaults::clear()
{
    setFailingStatements({});
}

bool VLDatabaseFaults::shouldFail(const QString& sql)
{
    if (!armed.load(std::memory_order_relaxed))
        return false;
    const std::scoped_lock lock(faultMutex);
    return failing && failing(sql);
}
