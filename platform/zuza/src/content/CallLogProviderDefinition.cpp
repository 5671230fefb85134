// The call log: one row per call, with the number, the cached contact name,
// when and how long, its kind ("type": 1 incoming, 2 outgoing, 3 missed) and
// the line that took it ("phone_type").
#include "ProviderDefinition.h"

namespace zuza::content::detail {

const ProviderDefinition& callLogProviderDefinition()
{
    static const ProviderDefinition provider{
        "call_log",
        {
            "CREATE TABLE IF NOT EXISTS calls (_id INTEGER PRIMARY KEY AUTOINCREMENT, number TEXT, name TEXT, "
            "date INTEGER, duration INTEGER, type INTEGER, phone_type INTEGER)",
        },
        {
            {{"calls"}, "calls", "calls", {"calls"}, {}, {}},
            {{"calls", "#"}, "calls", "calls", {"calls"}, {"_id"}, {}},
        },
        "calllog",
    };
    return provider;
}

} // namespace zuza::content::detail
