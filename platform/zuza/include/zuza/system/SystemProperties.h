#pragma once
// System properties: build values ("ro.*", from system/build.prop of the
// phone root), persistent properties ("persist.*", data/property/persist.prop)
// and properties set while the platform runs (kept in memory only).
#include <zuza/base/String.h>

namespace zuza::system {

class SystemProperties {
public:
    // The empty text when the property is not set.
    static base::String get(const base::String& key);
    static base::String get(const base::String& key, const base::String& defaultValue);

    // Platform side. "persist." keys are written to the phone root too.
    // False for an invalid key or value, or a "persist." key that could not
    // be written.
    static bool set(const base::String& key, const base::String& value);
    // Reads the phone root's files again; properties set at run time stay.
    static void reload();
};

} // namespace zuza::system
