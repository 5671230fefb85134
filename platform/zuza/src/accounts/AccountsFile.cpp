#include "AccountsFile.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

namespace zuza::detail {

std::vector<AccountsRecord> readAccountsRecords(const std::string& kind)
{
    std::vector<AccountsRecord> records;
    std::string path;
    if (!system::PhoneRoot::resolve("/data/system/accounts.prop", path))
        return records;
    const KeyValues values = readKeyValueFile(path);
    for (std::size_t index = 0;; ++index) {
        const std::string prefix = kind + "." + std::to_string(index) + ".";
        AccountsRecord record;
        for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0;
             ++it)
            record[it->first.substr(prefix.size())] = it->second;
        if (record.empty())
            break;
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace zuza::detail
