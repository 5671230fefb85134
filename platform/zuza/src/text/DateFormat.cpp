#include "zuza/text/DateFormat.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace zuza::text {

namespace {

std::string padded(long value, size_t width)
{
    std::string text = std::to_string(value < 0 ? -value : value);
    while (text.size() < width)
        text.insert(text.begin(), '0');
    return value < 0 ? "-" + text : text;
}

} // namespace

base::String DateFormat::format(const base::String& pattern, int64_t millis)
{
    int64_t seconds = millis / 1000;
    int64_t fraction = millis % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    const time_t whole = static_cast<time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);

    const std::string& text = pattern.string();
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const char letter = text[at];
        if (letter == '\'') {
            const size_t close = text.find('\'', at + 1);
            if (close == at + 1) {
                out += '\'';
            } else {
                out += text.substr(at + 1, (close == std::string::npos ? text.size() : close) - at - 1);
            }
            at = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        size_t run = 1;
        while (at + run < text.size() && text[at + run] == letter)
            ++run;
        switch (letter) {
        case 'y':
            out += run == 2 ? padded((utc.tm_year + 1900) % 100, 2) : padded(utc.tm_year + 1900, run);
            break;
        case 'M':
            out += padded(utc.tm_mon + 1, run);
            break;
        case 'd':
            out += padded(utc.tm_mday, run);
            break;
        case 'H':
            out += padded(utc.tm_hour, run);
            break;
        case 'm':
            out += padded(utc.tm_min, run);
            break;
        case 's':
            out += padded(utc.tm_sec, run);
            break;
        case 'S':
            out += padded(static_cast<long>(fraction), run);
            break;
        default:
            out.append(run, letter);
            break;
        }
        at += run;
    }
    return base::String(out);
}

} // namespace zuza::text
