#include "RuvLog.h"

#include <zuza/base/Log.h>

#include <charconv>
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
    // The message's values are cut already; the line around it is not. A
    // thread's id and the short name of the source last logged from are
    // remembered: a listing logs from the same place row after row.
    thread_local const int threadId = static_cast<int>(syscall(SYS_gettid));
    thread_local const char* lastFile = nullptr;
    thread_local std::string lastSource;
    if (file != lastFile || !file) {
        lastSource = sourceName(file);
        lastFile = file;
    }
    char number[16];
    std::string text;
    text.reserve(32 + lastSource.size() + message.size());
    text += "TID:";
    text.append(number, std::to_chars(number, number + sizeof number, threadId).ptr);
    text += " ...";
    text += lastSource;
    text += ':';
    text.append(number, std::to_chars(number, number + sizeof number, line).ptr);
    text += ":\t";
    text += message;
    text += '\n';
    writeLogLine(tag, level, text);
}

} // namespace com_pavex_ruv
