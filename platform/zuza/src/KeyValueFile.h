#pragma once
// The text files of the phone root that hold keys and values (properties,
// preferences): one "key=value" line each, "#" starts a comment line. A
// value's backslashes and line breaks are written as \\ and \n.
#include <map>
#include <string>

namespace zuza::detail {

using KeyValues = std::map<std::string, std::string>;

// A missing file reads as no entries.
KeyValues readKeyValueFile(const std::string& path);
// Written to a temporary name beside the file and renamed into place.
bool writeKeyValueFile(const std::string& path, const KeyValues& values);
// Keys are non-empty and hold neither "=" nor a line break nor "#" first.
bool isValidKey(const std::string& key);

} // namespace zuza::detail
