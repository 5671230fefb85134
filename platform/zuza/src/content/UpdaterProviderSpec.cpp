// The system updater's answers: whether this phone is a China model, one row
// of "chinaskucheck" whose first column reads "true" or "false".
#include "ProviderSpec.h"

namespace zuza::content::detail {

const ProviderSpec& updaterProviderSpec()
{
    static const ProviderSpec spec{
        "com.android.updater",
        {
            "CREATE TABLE IF NOT EXISTS chinaskucheck (chinasku TEXT)",
        },
        {
            {{"chinaskucheck"}, "chinaskucheck", "chinaskucheck", {"chinaskucheck"}, {}, {}},
        },
        "updater",
    };
    return spec;
}

} // namespace zuza::content::detail
