#pragma once
// One account of the phone: a name within an account type.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

namespace zuza::accounts {

class Account {
public:
    Account() = default;
    Account(base::String name, base::String type) : accountName(std::move(name)), accountType(std::move(type)) {}

    const base::String& name() const { return accountName; }
    const base::String& type() const { return accountType; }

private:
    base::String accountName;
    base::String accountType;
};

using AccountArray = base::Array<Account>;

} // namespace zuza::accounts
