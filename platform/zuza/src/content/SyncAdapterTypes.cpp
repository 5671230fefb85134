// ContentResolver::getSyncAdapterTypes: kept apart from the providers, since
// sync adapters are declared with the accounts, not in a database.
#include "zuza/content/ContentResolver.h"
#include "zuza/content/SyncAdapterType.h"

#include "../accounts/AccountsFile.h"

namespace zuza::core {

namespace {
// Flags default to true, as a declared adapter is visible and uploads unless
// it says otherwise.
bool flag(const detail::AccountsRecord& record, const char* name)
{
    const auto found = record.find(name);
    return found == record.end() || (found->second != "false" && found->second != "0");
}

std::string text(const detail::AccountsRecord& record, const char* name)
{
    const auto found = record.find(name);
    return found == record.end() ? std::string() : found->second;
}
} // namespace

content::SyncAdapterTypeArray ContentResolver::getSyncAdapterTypes()
{
    std::vector<content::SyncAdapterType> adapters;
    for (const auto& record : detail::readAccountsRecords("syncadapter"))
        adapters.emplace_back(text(record, "authority"), text(record, "account_type"), flag(record, "user_visible"),
                              flag(record, "supports_uploading"));
    return content::SyncAdapterTypeArray(std::move(adapters));
}

} // namespace zuza::core
