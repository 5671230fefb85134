#include "zuza/base/String.h"

#include "zuza/base/Format.h"

#include <cstdarg>

namespace zuza::base {

String::String(const char* utf8) : text(utf8 ? utf8 : "") {}

String::String(const std::string& utf8) : text(utf8) {}

int String::length() const
{
    int count = 0;
    for (const unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

String String::trim() const
{
    // Java's trim: every byte up to the space counts as blank.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return String(text.substr(begin, end - begin));
}

String String::toLowerCase() const
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return String(lower);
}

String String::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = vformat(format, args);
    va_end(args);
    return String(result);
}

} // namespace zuza::base
