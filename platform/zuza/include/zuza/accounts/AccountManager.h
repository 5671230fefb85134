#pragma once
// The phone's accounts and authenticators, read from data/system/accounts.prop
// of the phone root at each call (see PhoneRoot.md); no file, no accounts.
#include <zuza/accounts/Account.h>
#include <zuza/accounts/AuthenticatorDescription.h>

namespace zuza::core {
class Context;
}

namespace zuza::accounts {

class AccountManager {
public:
    explicit AccountManager(core::Context* context) : context(context) {}

    // In the order of the file's indexes.
    AccountArray getAccounts() const;
    AccountArray getAccountsByType(const base::String& type) const;
    AuthenticatorDescriptionArray getAuthenticatorTypes() const;

private:
    core::Context* context;
};

} // namespace zuza::accounts
