#include "zuza/base/Format.h"

#include <cstdio>

namespace zuza::base {

std::string vformat(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0)
        return {};
    std::string text(static_cast<size_t>(needed), '\0');
    // vsnprintf writes the terminating zero into the string's own spare byte.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace zuza::base
