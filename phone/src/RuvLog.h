#pragma once
// Every log line of the library goes through the platform log with one
// format: kernel thread id, source name ("src/<dir>/<Name>"), line, message.
//
//   RUV_LOG(3, "startService %s", name.c_str());            // tag "pavex_ruv"
//   RUV_LOG_TAG("RuvServiceBase", 5, "no method %s", m.c_str());
//
// A line below the platform log's threshold costs one comparison: neither
// its arguments are evaluated nor anything formatted.
#include <zuza/base/Log.h>

#include <string>

namespace com_pavex_ruv {

// Formats the message, chooses the tag (the package name when the platform
// reports one, else fixedTag) and hands the line to the platform log.
void ruvLog(const char* fixedTag, int level, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// "…/phone/src/http/AsyncHttpServer.cpp" -> "src/http/AsyncHttpServer".
std::string sourceName(const char* file);

} // namespace com_pavex_ruv

#define RUV_LOG_TAG(tag, level, ...)                                                                              \
    (::zuza::base::isLoggable(level) ? ::com_pavex_ruv::ruvLog(tag, level, __FILE__, __LINE__, __VA_ARGS__)      \
                                     : void())
#define RUV_LOG(level, ...) RUV_LOG_TAG("pavex_ruv", level, __VA_ARGS__)
