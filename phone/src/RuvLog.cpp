#include "RuvLog.h"

#include <zuza/base/Log.h>

#include <cstdarg>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace com_pavex_ruv {

std::string sourceName(const char* file)
{
    std::string path = file ? file : "";
    const auto src = path.rfind("/src/");
    if (src != std::string::npos)
        path = path.substr(src + 1);
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

void ruvLog(const char* fixedTag, int level, const char* file, int line, const char* format, ...)
{
    using namespace zuza::base;
    if (!isLoggable(level))
        return;
    va_list args;
    va_start(args, format);
    const std::string message = vformatLogText(format, args);
    va_end(args);

    if (__zuza_bFirstGet__)
        __zuza_currentPackageName__();
    const char* tag = __zuza_bGetPackageName__ ? __zuza_getPackageName__() : fixedTag;
    // The message's values are cut already; the line around it is not.
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "TID:%d ...", static_cast<int>(syscall(SYS_gettid)));
    std::string text = prefix;
    text += sourceName(file);
    text += ':';
    text += std::to_string(line);
    text += ":\t";
    text += message;
    text += '\n';
    writeLogLine(tag, level, text);
}

} // namespace com_pavex_ruv
