#include "zuza/base/Log.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zuza::base {

std::atomic<bool> __zuza_bFirstGet__{true};
std::atomic<bool> __zuza_bGetPackageName__{false};
std::atomic<int> __zuza_logThreshold__{kDefaultLogLevel};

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
// Guarded by logMutex.
int standardErrorLevel = kDefaultLogLevel;
int sinkLevel = 0;

void updateThreshold()
{
    __zuza_logThreshold__.store(sinkSlot() ? sinkLevel : standardErrorLevel, std::memory_order_relaxed);
}

template <class Value>
void appendOne(std::string& out, const std::string& conversionFormat, Value value)
{
    char small[128];
    const int needed = std::snprintf(small, sizeof small, conversionFormat.c_str(), value);
    if (needed < 0)
        return;
    if (static_cast<size_t>(needed) < sizeof small) {
        out.append(small, static_cast<size_t>(needed));
        return;
    }
    std::string large(static_cast<size_t>(needed), '\0');
    std::snprintf(large.data(), large.size() + 1, conversionFormat.c_str(), value);
    out += large;
}

// The text of one %s value: at most kMaxLoggedValueBytes bytes (never ending
// inside a UTF-8 sequence), "..." where it was cut.
std::string boundedText(const char* text, bool hasPrecision, int precision)
{
    if (!text)
        return "(null)";
    const size_t limit = hasPrecision && precision >= 0 ? static_cast<size_t>(precision) : SIZE_MAX;
    const size_t length = ::strnlen(text, std::min(limit, kMaxLoggedValueBytes + 1));
    if (length <= kMaxLoggedValueBytes)
        return std::string(text, length);
    size_t cut = kMaxLoggedValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text, cut) + "...";
}

template <class Value>
void appendDecimal(std::string& out, Value value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// What printf's bare "%s" makes of boundedText, appended in place.
void appendBoundedText(std::string& out, const char* text, bool hasPrecision, int precision)
{
    if (!text) {
        out += "(null)";
        return;
    }
    const size_t limit = hasPrecision && precision >= 0 ? static_cast<size_t>(precision) : SIZE_MAX;
    const size_t length = ::strnlen(text, std::min(limit, kMaxLoggedValueBytes + 1));
    if (length <= kMaxLoggedValueBytes) {
        out.append(text, length);
        return;
    }
    size_t cut = kMaxLoggedValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    out.append(text, cut);
    out += "...";
}

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// printf's own formatting for every conversion, one value at a time, so that
// text values can be cut before they are copied into the line.
std::string vformatLogText(const char* format, va_list args)
{
    std::string out;
    if (!format)
        return out;
    va_list ap;
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* start = p;
            while (*p && *p != '%')
                ++p;
            out.append(start, p);
            continue;
        }
        const char* specStart = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (isFlag(*p))
            flags += *p++;
        bool hasWidth = false;
        int width = 0;
        if (*p == '*') {
            hasWidth = true;
            width = va_arg(ap, int);
            ++p;
        } else if (isDigit(*p)) {
            hasWidth = true;
            for (; isDigit(*p); ++p)
                width = width * 10 + (*p - '0');
        }
        bool hasPrecision = false;
        int precision = 0;
        if (*p == '.') {
            hasPrecision = true;
            ++p;
            if (*p == '*') {
                precision = va_arg(ap, int);
                hasPrecision = precision >= 0;
                ++p;
            } else {
                for (; isDigit(*p); ++p)
                    precision = precision * 10 + (*p - '0');
            }
        }
        std::string length;
        while (*p == 'h' || *p == 'l' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'L' || *p == 'q')
            length += *p++;
        const char conversion = *p;
        if (!conversion) {
            out.append(specStart);
            break;
        }
        ++p;
        if (hasWidth && width < 0) {
            flags += '-';
            width = -width;
        }
        // Most conversions are a bare %d, %lld, %u or %s: those need no
        // printf of their own.
        const bool bare = flags.empty() && !hasWidth;
        if (bare && (conversion == 'd' || conversion == 'i') && !hasPrecision) {
            if (length == "l")
                appendDecimal(out, va_arg(ap, long));
            else if (length == "ll" || length == "q")
                appendDecimal(out, va_arg(ap, long long));
            else if (length.empty())
                appendDecimal(out, va_arg(ap, int));
            else
                goto general;
            continue;
        }
        if (bare && conversion == 'u' && !hasPrecision) {
            if (length == "l")
                appendDecimal(out, va_arg(ap, unsigned long));
            else if (length == "ll" || length == "q")
                appendDecimal(out, va_arg(ap, unsigned long long));
            else if (length.empty())
                appendDecimal(out, va_arg(ap, unsigned int));
            else
                goto general;
            continue;
        }
        if (bare && conversion == 's' && length.empty()) {
            appendBoundedText(out, va_arg(ap, const char*), hasPrecision, precision);
            continue;
        }
    general:
        std::string conversionFormat = "%" + flags;
        if (hasWidth)
            conversionFormat += std::to_string(width);
        if (hasPrecision && conversion != 's')
            conversionFormat += "." + std::to_string(precision);
        conversionFormat += length;
        conversionFormat += conversion;
        switch (conversion) {
        case 'd':
        case 'i':
            if (length == "l")
                appendOne(out, conversionFormat, va_arg(ap, long));
            else if (length == "ll" || length == "q")
                appendOne(out, conversionFormat, va_arg(ap, long long));
            else if (length == "j")
                appendOne(out, conversionFormat, va_arg(ap, intmax_t));
            else if (length == "z")
                appendOne(out, conversionFormat, va_arg(ap, ssize_t));
            else if (length == "t")
                appendOne(out, conversionFormat, va_arg(ap, ptrdiff_t));
            else
                appendOne(out, conversionFormat, va_arg(ap, int));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (length == "l")
                appendOne(out, conversionFormat, va_arg(ap, unsigned long));
            else if (length == "ll" || length == "q")
                appendOne(out, conversionFormat, va_arg(ap, unsigned long long));
            else if (length == "j")
                appendOne(out, conversionFormat, va_arg(ap, uintmax_t));
            else if (length == "z")
                appendOne(out, conversionFormat, va_arg(ap, size_t));
            else if (length == "t")
                appendOne(out, conversionFormat, va_arg(ap, ptrdiff_t));
            else
                appendOne(out, conversionFormat, va_arg(ap, unsigned int));
            break;
        case 'c':
            if (length == "l")
                appendOne(out, conversionFormat, va_arg(ap, wint_t));
            else
                appendOne(out, conversionFormat, va_arg(ap, int));
            break;
        case 's':
            if (length == "l") {
                appendOne(out, conversionFormat, va_arg(ap, const wchar_t*));
            } else {
                const char* text = va_arg(ap, const char*);
                appendOne(out, conversionFormat, boundedText(text, hasPrecision, precision).c_str());
            }
            break;
        case 'p':
            appendOne(out, conversionFormat, va_arg(ap, void*));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == "L")
                appendOne(out, conversionFormat, va_arg(ap, long double));
            else
                appendOne(out, conversionFormat, va_arg(ap, double));
            break;
        case 'n':
            // Writes through a pointer: never from a log line.
            (void)va_arg(ap, void*);
            break;
        default:
            // Not a conversion printf knows: the rest is text.
            out.append(specStart);
            va_end(ap);
            return out;
        }
    }
    va_end(ap);
    return out;
}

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

void setLogLevel(int minimumLevel)
{
    std::lock_guard lock(logMutex());
    standardErrorLevel = minimumLevel;
    updateThreshold();
}

int getLogLevel()
{
    std::lock_guard lock(logMutex());
    return standardErrorLevel;
}

void setLogSink(LogSink sink, int minimumLevel)
{
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
    sinkLevel = minimumLevel;
    updateThreshold();
}

void writeLogLine(const char* tag, int level, const std::string& line)
{
    if (!isLoggable(level))
        return;
    std::lock_guard lock(logMutex());
    if (sinkSlot()) {
        if (level >= sinkLevel)
            sinkSlot()(tag ? tag : "", level, line);
        return;
    }
    if (level < standardErrorLevel)
        return;
    std::fprintf(stderr, "%d/%s: %s", level, tag ? tag : "", line.c_str());
    if (line.empty() || line.back() != '\n')
        std::fputc('\n', stderr);
}

void __zuza_glog__(const char* tag, int level, const char* format, ...)
{
    if (!isLoggable(level))
        return;
    va_list args;
    va_start(args, format);
    const std::string line = vformatLogText(format, args);
    va_end(args);
    writeLogLine(tag, level, line);
}

} // namespace zuza::base
