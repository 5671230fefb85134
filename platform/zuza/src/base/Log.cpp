#include "zuza/base/Log.h"

#include "zuza/base/Format.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace zuza::base {

std::atomic<bool> __zuza_bFirstGet__{true};
std::atomic<bool> __zuza_bGetPackageName__{false};

namespace {
std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}
std::string& packageName()
{
    static std::string name;
    return name;
}
LogSink& sinkSlot()
{
    static LogSink sink;
    return sink;
}
} // namespace

void setPackageName(const std::string& name)
{
    std::lock_guard lock(logMutex());
    packageName() = name;
    __zuza_bFirstGet__ = true;
    __zuza_bGetPackageName__ = false;
}

void __zuza_currentPackageName__()
{
    std::lock_guard lock(logMutex());
    __zuza_bGetPackageName__ = !packageName().empty();
    __zuza_bFirstGet__ = false;
}

const char* __zuza_getPackageName__()
{
    std::lock_guard lock(logMutex());
    return packageName().c_str();
}

void setLogSink(LogSink sink)
{
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
}

void __zuza_glog__(const char* tag, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);

    std::lock_guard lock(logMutex());
    if (sinkSlot()) {
        sinkSlot()(tag ? tag : "", level, line);
        return;
    }
    std::fprintf(stderr, "%d/%s: %s", level, tag ? tag : "", line.c_str());
    if (line.empty() || line.back() != '\n')
        std::fputc('\n', stderr);
}

} // namespace zuza::base
