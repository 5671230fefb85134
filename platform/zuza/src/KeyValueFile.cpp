#include "KeyValueFile.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace zuza::detail {

namespace {

std::string escape(const std::string& value)
{
    std::string escaped;
    for (const char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::string unescape(const std::string& text)
{
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            value += text[i];
        }
    }
    return value;
}

} // namespace

bool isValidKey(const std::string& key)
{
    return !key.empty() && key[0] != '#' && key.find_first_of("=\n\r") == std::string::npos;
}

KeyValues readKeyValueFile(const std::string& path)
{
    KeyValues values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        values[line.substr(0, equals)] = unescape(line.substr(equals + 1));
    }
    return values;
}

bool writeKeyValueFile(const std::string& path, const KeyValues& values)
{
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        for (const auto& [key, value] : values)
            out << key << '=' << escape(value) << '\n';
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace zuza::detail
