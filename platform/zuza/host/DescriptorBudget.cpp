#include "DescriptorBudget.h"

#include <filesystem>
#include <system_error>

namespace zuza::host {

namespace {

constexpr size_t kPerAdmittedClient = DescriptorBudget::kPerClient + DescriptorBudget::kPerRequest;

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

size_t DescriptorBudget::clientsCarried(size_t limit, size_t open)
{
    const size_t fixed = open + kReserved;
    return limit > fixed ? (limit - fixed) / kPerAdmittedClient : 0;
}

size_t DescriptorBudget::needed(size_t clients, size_t open)
{
    return open + kReserved + clients * kPerAdmittedClient;
}

} // namespace zuza::host
