#pragma once
// The phone maker's custom system settings: texts by key, kept in
// data/system/settings/custom.prop of the phone root, so they outlive the
// platform's restarts.
#include <zuza/base/String.h>

namespace zuza::core {
class Context;
}

namespace zuza::content {

class SystemSettings {
public:
    explicit SystemSettings(core::Context* context) : context(context) {}

    // The empty text when the key is absent.
    base::String getCustomSetting(const base::String& key) const;
    // False for an invalid key or value, or when the file cannot be written.
    bool setCustomSetting(const base::String& key, const base::String& value);
    // Platform side (settings tools, tests): forgets the key.
    bool removeCustomSetting(const base::String& key);

private:
    core::Context* context;
};

} // namespace zuza::content
