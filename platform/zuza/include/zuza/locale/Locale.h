#pragma once
// A language and region. The phone's default comes from the system property
// "persist.sys.locale" (a language tag such as "en-US"), else from
// "persist.sys.language" and "persist.sys.country", else "en_US".
#include <zuza/base/String.h>

namespace zuza::locale {

class Locale {
public:
    Locale(const base::String& language, const base::String& country, const base::String& variant = base::String())
        : language(language), country(country), variant(variant)
    {
    }

    static Locale getDefault();
    // From a language tag ("de-CH", "zh-Hant-TW"); "und" for one that is no tag.
    static Locale forLanguageTag(const base::String& tag);

    base::String getLanguage() const { return language; }
    base::String getCountry() const { return country; }
    base::String getVariant() const { return variant; }
    // "language_COUNTRY" and "_variant" when there is one ("en_US", "fr", "_CA").
    base::String toString() const;

private:
    base::String language;
    base::String country;
    base::String variant;
};

} // namespace zuza::locale
