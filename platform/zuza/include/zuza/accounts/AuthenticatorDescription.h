#pragma once
// An account type for which the phone has an authenticator.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

namespace zuza::accounts {

class AuthenticatorDescription {
public:
    AuthenticatorDescription() = default;
    explicit AuthenticatorDescription(base::String type) : accountType(std::move(type)) {}

    const base::String& type() const { return accountType; }

private:
    base::String accountType;
};

using AuthenticatorDescriptionArray = base::Array<AuthenticatorDescription>;

} // namespace zuza::accounts
