#pragma once
// printf-style formatting into a std::string, for the platform's own texts
// and for callers that hand a va_list on (loggers, libxml2's error channel).
#include <cstdarg>
#include <string>

namespace zuza::base {

std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace zuza::base
