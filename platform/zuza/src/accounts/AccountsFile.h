#pragma once
// data/system/accounts.prop: records of one kind are numbered from 0
// ("account.0.name", "account.0.type", "account.1.name", ...); the first
// missing number ends the list, so a gap hides what follows it.
#include <map>
#include <string>
#include <vector>

namespace zuza::detail {

using AccountsRecord = std::map<std::string, std::string>; // field -> value

// The records of one kind ("account", "authenticator", "syncadapter"); a
// record exists when any of its fields is given, missing fields read empty.
std::vector<AccountsRecord> readAccountsRecords(const std::string& kind);

} // namespace zuza::detail
