#include "zuza/locale/Locale.h"

#include "zuza/system/SystemProperties.h"

#include <unicode/locid.h>

namespace zuza::locale {

Locale Locale::forLanguageTag(const base::String& tag)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale parsed = icu::Locale::forLanguageTag(tag.string(), status);
    if (U_FAILURE(status) || parsed.isBogus())
        return Locale("und", "");
    return Locale(parsed.getLanguage(), parsed.getCountry(), parsed.getVariant());
}

Locale Locale::getDefault()
{
    using system::SystemProperties;
    const base::String tag = SystemProperties::get("persist.sys.locale");
    if (!tag.isEmpty())
        return forLanguageTag(tag);
    const base::String language = SystemProperties::get("persist.sys.language");
    if (!language.isEmpty())
        return Locale(language, SystemProperties::get("persist.sys.country"));
    return Locale("en", "US");
}

base::String Locale::toString() const
{
    std::string text = language.string();
    if (!country.isEmpty() || !variant.isEmpty())
        text += "_" + country.string();
    if (!variant.isEmpty())
        text += "_" + variant.string();
    return base::String(text);
}

} // namespace zuza::locale
