#pragma once
// The phone platform's log. On a phone this is the system log; here lines go
// to standard error, and tests can install a capturing sink.
//
// Levels: 3 ordinary notes, 4 warnings, 5 failures. A line below the current
// threshold is dropped before anything is formatted, so callers on hot paths
// test isLoggable first and skip even the evaluation of their arguments.
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>

namespace zuza::base {

// Writes one log line with the given tag and numeric level. printf-style;
// every text value (%s) is cut to kMaxLoggedValueBytes bytes, so that one
// line stays small whatever a peer sent.
void __zuza_glog__(const char* tag, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes a line that is already formatted (no format, no cutting), if its
// level passes the threshold.
void writeLogLine(const char* tag, int level, const std::string& line);

// Formats as the log does: text values cut to kMaxLoggedValueBytes and
// marked with "..." where cut.
std::string vformatLogText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
constexpr std::size_t kMaxLoggedValueBytes = 400;

// Package-name lookup, done once per process: the first log call asks for
// the package name; when the platform knows one it becomes the tag.
extern std::atomic<bool> __zuza_bFirstGet__;
extern std::atomic<bool> __zuza_bGetPackageName__;
void __zuza_currentPackageName__();
const char* __zuza_getPackageName__();

// Set by the host program (or a test) before anything logs; empty = none.
void setPackageName(const std::string& name);

// The lowest level that standard error receives: 4 (warnings and failures)
// unless lowered (tervane-host --log-level, or the system property
// "pavex.ruv.log_level").
constexpr int kDefaultLogLevel = 4;
void setLogLevel(int minimumLevel);
int getLogLevel();

// Receives every line of at least minimumLevel after formatting (every line
// by default); replaces the standard-error output while installed. Pass an
// empty function to restore standard error.
using LogSink = std::function<void(const std::string& tag, int level, const std::string& line)>;
void setLogSink(LogSink sink, int minimumLevel = 0);

// The threshold of the destination in use; one relaxed load.
extern std::atomic<int> __zuza_logThreshold__;
inline bool isLoggable(int level)
{
    return level >= __zuza_logThreshold__.load(std::memory_order_relaxed);
}

} // namespace zuza::base
