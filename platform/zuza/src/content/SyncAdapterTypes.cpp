// ContentResolver::getSyncAdapterTypes and getIsSyncable: kept apart from the
// providers, since sync adapters and sync switches are declared with the
// accounts, not in a database.
#include "zuza/content/ContentResolver.h"
#include "zuza/accounts/Account.h"
#include "zuza/content/SyncAdapterType.h"

#include "../accounts/AccountsFile.h"

#include <cstdlib>

namespace zuza::core {

namespace {
// Flags default to true, as a declared adapter is visible and uploads unless
// it says otherwise.
bool flag(const detail::AccountsRecord& record, const char* name)
{
    const auto found = record.find(name);
    return found == record.end() || (found->second != "false" && found->second != "0");
}

std::string text(const detail::AccountsRecord& record, const std::string& name)
{
    const auto found = record.find(name);
    return found == record.end() ? std::string() : found->second;
}
} // namespace

int ContentResolver::getIsSyncable(const accounts::Account& account, const base::String& authority)
{
    for (const auto& record : detail::readAccountsRecords("account")) {
        if (text(record, "name") != account.name().string() || text(record, "type") != account.type().string())
            continue;
        const std::string value = text(record, "syncable." + authority.string());
        if (value.empty())
            return -1;
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        return *end == '\0' ? static_cast<int>(number > 0 ? 1 : (number < 0 ? -1 : 0)) : -1;
    }
    return -1;
}

content::SyncAdapterTypeArray ContentResolver::getSyncAdapterTypes()
{
    std::vector<content::SyncAdapterType> adapters;
    for (const auto& record : detail::readAccountsRecords("syncadapter"))
        adapters.emplace_back(text(record, "authority"), text(record, "account_type"), flag(record, "user_visible"),
                              flag(record, "supports_uploading"));
    return content::SyncAdapterTypeArray(std::move(adapters));
}

} // namespace zuza::core
