#include "zuza/core/Preferences.h"

#include "../KeyValueFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace zuza::core {

Preferences::Preferences(const std::string& file) : file(file), values(detail::readKeyValueFile(file)) {}

int Preferences::getInt(const base::String& key, int defaultValue) const
{
    const auto found = values.find(key.string());
    if (found == values.end() || found->second.empty())
        return defaultValue;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(found->second.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

base::String Preferences::getString(const base::String& key, const base::String& defaultValue) const
{
    const auto found = values.find(key.string());
    return found == values.end() ? defaultValue : base::String(found->second);
}

void Preferences::putInt(const base::String& key, int value)
{
    putString(key, base::String(std::to_string(value)));
}

void Preferences::putString(const base::String& key, const base::String& value)
{
    if (!detail::isValidKey(key.string())) {
        invalidKey = true;
        return;
    }
    values[key.string()] = value.string();
}

bool Preferences::save()
{
    if (invalidKey)
        return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    return detail::writeKeyValueFile(file, values);
}

} // namespace zuza::core
