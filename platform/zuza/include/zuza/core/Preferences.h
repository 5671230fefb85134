#pragma once
// Named application preferences: typed values by key, kept in one file of the
// phone root. Changes stay in the object until save().
#include <zuza/base/String.h>

#include <map>
#include <string>

namespace zuza::core {

class Preferences {
public:
    // Platform side (Context::getNamedApplicationPreferencesN): the file's
    // current values.
    explicit Preferences(const std::string& file);

    // The default when the key is absent or holds no number.
    int getInt(const base::String& key, int defaultValue) const;
    base::String getString(const base::String& key, const base::String& defaultValue) const;
    void putInt(const base::String& key, int value);
    void putString(const base::String& key, const base::String& value);
    // False when the file could not be written (or a key was invalid).
    bool save();

private:
    std::string file;
    std::map<std::string, std::string> values;
    bool invalidKey = false;
};

} // namespace zuza::core
