#include "DescriptorBudget.h"

#include <filesystem>
#include <system_error>

namespace zuza::host {

namespace {

size_t perClient(bool bridged)
{
    return DescriptorBudget::kPerClient + DescriptorBudget::kPerRequest
           + (bridged ? DescriptorBudget::kPerBridgedClient : 0);
}

} // namespace

size_t DescriptorBudget::openNow()
{
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    // The listing's own descriptor is no longer open.
    return count > 0 ? count - 1 : 0;
}

size_t DescriptorBudget::clientsCarried(size_t limit, size_t open, bool bridged)
{
    const size_t fixed = open + kReserved;
    return limit > fixed ? (limit - fixed) / perClient(bridged) : 0;
}

size_t DescriptorBudget::needed(size_t clients, size_t open, bool bridged)
{
    return open + kReserved + clients * perClient(bridged);
}

} // namespace zuza::host
