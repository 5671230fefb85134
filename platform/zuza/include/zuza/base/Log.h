#pragma once
// The phone platform's log. On a phone this is the system log; here lines go
// to standard error, and tests can install a capturing sink.
#include <atomic>
#include <functional>
#include <string>

namespace zuza::base {

// Writes one log line with the given tag and numeric level. printf-style.
void __zuza_glog__(const char* tag, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Package-name lookup, done once per process: the first log call asks for
// the package name; when the platform knows one it becomes the tag.
extern std::atomic<bool> __zuza_bFirstGet__;
extern std::atomic<bool> __zuza_bGetPackageName__;
void __zuza_currentPackageName__();
const char* __zuza_getPackageName__();

// Set by the host program (or a test) before anything logs; empty = none.
void setPackageName(const std::string& name);

// Receives every line after formatting; replaces the standard-error output
// while installed. Pass an empty function to restore standard error.
using LogSink = std::function<void(const std::string& tag, int level, const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace zuza::base
