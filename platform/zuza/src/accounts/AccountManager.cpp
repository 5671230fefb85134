#include "zuza/accounts/AccountManager.h"

#include "AccountsFile.h"

namespace zuza::accounts {

namespace {
std::string field(const detail::AccountsRecord& record, const char* name)
{
    const auto found = record.find(name);
    return found == record.end() ? std::string() : found->second;
}
} // namespace

AccountArray AccountManager::getAccounts() const
{
    std::vector<Account> accounts;
    for (const auto& record : detail::readAccountsRecords("account"))
        accounts.emplace_back(field(record, "name"), field(record, "type"));
    return AccountArray(std::move(accounts));
}

AccountArray AccountManager::getAccountsByType(const base::String& type) const
{
    std::vector<Account> accounts;
    for (const auto& account : getAccounts())
        if (account.type() == type)
            accounts.push_back(account);
    return AccountArray(std::move(accounts));
}

AuthenticatorDescriptionArray AccountManager::getAuthenticatorTypes() const
{
    std::vector<AuthenticatorDescription> descriptions;
    for (const auto& record : detail::readAccountsRecords("authenticator"))
        descriptions.emplace_back(field(record, "type"));
    return AuthenticatorDescriptionArray(std::move(descriptions));
}

} // namespace zuza::accounts
