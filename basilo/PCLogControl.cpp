#include "PCLogControl.h"

#include "OBLBundle.h"

#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int debugLevel = 2;

// The switch is meant to be read once at launch, before other threads log;
// atomics keep a late reader on another thread well defined all the same.
std::once_flag switchLoaded;
std::atomic<bool> logEnabled{false};
std::atomic<int> logLevel{debugLevel};

using LineSink = std::function<void(const std::string&)>;
std::mutex sinkMutex;
std::shared_ptr<const LineSink> testSink;
std::atomic<bool> testSinkSet{false};

struct LevelName
{
    const char* name;
    int level;
};
constexpr LevelName levelNames[] = {
    {"trace", 3},
    {"debug", 2},
    {"warning", 1},
    {"error", 0},
};

// The information list's values follow the property-list reading of a
// Boolean: JSON true/false and numbers as such; a text is true when, after
// blanks, an optional sign and leading zeros, it starts with Y, y, T, t or 1-9.
bool boolValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        while (i < text.size() && text.at(i) == u'0')
            ++i;
        if (i == text.size())
            return false;
        const QChar first = text.at(i);
        return first == u'Y' || first == u'y' || first == u'T' || first == u't'
               || (first >= u'1' && first <= u'9');
    }
    default:
        return value.isValid() && value.canConvert<double>() && value.toDouble() != 0.0;
    }
}

void readSwitch(const OBLBundle& bundle)
{
    logEnabled = boolValue(bundle.infoDictionary().value(QStringLiteral("LSEnableLog")));
}

std::string threadDescription()
{
    const pid_t tid = gettid();
    QString name = QThread::currentThread()->objectName();
    if (name.isEmpty() && tid == getpid())
        name = QStringLiteral("main");
    std::string text = "<Thread " + std::to_string(tid);
    if (!name.isEmpty())
        text += ", name = " + name.toStdString();
    return text + '>';
}

std::string linePrefix()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char prefix[128];
    std::snprintf(prefix, sizeof prefix, "%s.%03d %s[%d] ", stamp, int(now.tv_usec / 1000),
                  program_invocation_short_name, int(getpid()));
    return prefix;
}

void writeAll(const std::string& line)
{
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= size_t(written);
    }
}

__attribute__((format(printf, 2, 0))) void appendFormatted(std::string& line, const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        const size_t start = line.size();
        line.resize(start + size_t(length) + 1);
        std::vsnprintf(line.data() + start, size_t(length) + 1, format, args);
        line.resize(start + size_t(length));
    }
}

bool lineWanted()
{
    return logEnabled || testSinkSet;
}

// The latest lines written, for a problem report when the system's journal
// keeps none of them (the program started from a terminal, no journal):
// bounded, the oldest lines going first.
constexpr size_t recentLinesLimit = size_t(4) << 20;
std::mutex recentMutex;
std::deque<std::string> recentLog;
size_t recentLogBytes = 0;

void rememberLine(const std::string& line)
{
    const std::scoped_lock lock(recentMutex);
    recentLog.push_back(line);
    recentLogBytes += line.size();
    while (recentLogBytes > recentLinesLimit && !recentLog.empty()) {
        recentLogBytes -= recentLog.front().size();
        recentLog.pop_front();
    }
}

__attribute__((format(printf, 1, 0))) void writeLine(const char* format, va_list args)
{
    if (testSinkSet) {
        std::shared_ptr<const LineSink> sink;
        {
            const std::scoped_lock lock(sinkMutex);
            sink = testSink;
        }
        if (sink) {
            std::string text;
            appendFormatted(text, format, args);
            (*sink)(text);
            return;
        }
    }
    std::string line = linePrefix() + threadDescription();
    appendFormatted(line, format, args);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    writeAll(line);
    rememberLine(line);
}

} // namespace

void PCLogControl::initLogControl()
{
    std::call_once(switchLoaded, [] { readSwitch(OBLBundle::mainBundle()); });
}

void PCLogControl::initLogControlWithBundle(const QString& bundlePath)
{
    std::call_once(switchLoaded, [&bundlePath] {
        if (bundlePath.isEmpty())
            logEnabled = false;
        else
            readSwitch(OBLBundle(bundlePath));
    });
}

namespace {

bool namesLevel(const QString& level)
{
    for (const LevelName& entry : levelNames) {
        if (level == QLatin1String(entry.name))
            return true;
    }
    return false;
}

} // namespace

bool PCLogControl::setLogLevel(const QString& level)
{
    for (const LevelName& entry : levelNames) {
        if (level == QLatin1String(entry.name)) {
            logLevel = entry.level;
            return true;
        }
    }
    return false;
}

QString PCLogControl::programLogLevel(bool verbose, const QString& setting)
{
    if (verbose)
        return QStringLiteral("debug");
    const QString asked = qEnvironmentVariable("ORBILO_LOG_LEVEL");
    if (namesLevel(asked))
        return asked;
    if (namesLevel(setting))
        return setting;
    return QStringLiteral("warning");
}

void PCLogControl::initLogLevel(const QString& level)
{
    setLogLevel(level);
    outputLogFormat(-1, "PCLogControl level:%d", logLevel.load());
}

bool PCLogControl::isLogEnable()
{
    initLogControl();
    return logEnabled;
}

bool PCLogControl::isLogLevelEnable(int level)
{
    return logLevel >= level;
}

void PCLogControl::outputLog(const char* format, ...)
{
    if (!lineWanted() || !isLogLevelEnable(debugLevel))
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void PCLogControl::outputLogFormat(int level, const char* format, ...)
{
    if (!lineWanted() || !isLogLevelEnable(level))
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

std::string PCLogControl::recentLines()
{
    const std::scoped_lock lock(recentMutex);
    std::string joined;
    joined.reserve(recentLogBytes);
    for (const std::string& line : recentLog)
        joined += line;
    return joined;
}

void PCLogControl::setTestLineSink(std::function<void(const std::string&)> sink)
{
    const std::scoped_lock lock(sinkMutex);
    testSink = sink ? std::make_shared<const LineSink>(std::move(sink)) : nullptr;
    testSinkSet = bool(testSink);
}
