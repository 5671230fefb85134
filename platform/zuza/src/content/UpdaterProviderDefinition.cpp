// The system updater's answers: whether this phone is a China model, one row
// of "chinaskucheck" whose first column reads "true" or "false".
#include "ProviderDefinition.h"

namespace zuza::content::detail {

const ProviderDefinition& updaterProviderDefinition()
{
    static const ProviderDefinition provider{
        "com.android.updater",
        {
            "CREATE TABLE IF NOT EXISTS chinaskucheck (chinasku TEXT)",
        },
        {
            {{"chinaskucheck"}, "chinaskucheck", "chinaskucheck", {"chinaskucheck"}, {}, {}},
        },
        "updater",
    };
    return provider;
}

} // namespace zuza::content::detail
