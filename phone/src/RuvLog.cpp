#include "RuvLog.h"

#include <zuza/base/Format.h>
#include <zuza/base/Log.h>

#include <cstdarg>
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
    va_list args;
    va_start(args, format);
    const std::string message = zuza::base::vformat(format, args);
    va_end(args);

    using namespace zuza::base;
    if (__zuza_bFirstGet__)
        __zuza_currentPackageName__();
    const char* tag = __zuza_bGetPackageName__ ? __zuza_getPackageName__() : fixedTag;
    __zuza_glog__(tag, level, "TID:%d ...%s:%d:\t%s\n", static_cast<int>(syscall(SYS_gettid)),
                  sourceName(file).c_str(), line, message.c_str());
}

} // namespace com_pavex_ruv
