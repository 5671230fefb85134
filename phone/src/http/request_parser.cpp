#include "request_parser.h"

#include "requesthead.h"

#include <cstring>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>

namespace com_pavex_ruv::http {

namespace {

bool isChar(unsigned c)
{
    return c <= 127;
}

bool isControl(unsigned c)
{
    return c <= 31 || c == 127;
}

bool isSeparator(unsigned c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':': case '\\': case '"':
    case '/': case '[': case ']': case '?': case '=': case '{': case '}': case ' ': case '\t':
        return true;
    default:
        return false;
    }
}

bool isDigit(unsigned c)
{
    return c >= '0' && c <= '9';
}

bool isToken(unsigned c)
{
    return isChar(c) && !isControl(c) && !isSeparator(c);
}

// Version numbers are bounded: a run of digits beyond the int range is
// malformed rather than overflowing.
bool accumulate(int32_t& number, unsigned digit)
{
    const int32_t value = static_cast<int32_t>(digit - '0');
    if (number > (std::numeric_limits<int32_t>::max() - value) / 10)
        return false;
    number = number * 10 + value;
    return true;
}

enum State {
    method_start = 0,
    method,
    uri,
    http_version_h,
    http_version_t_1,
    http_version_t_2,
    http_version_p,
    http_version_slash,
    http_version_major_start,
    http_version_major,
    http_version_minor_start,
    http_version_minor,
    expecting_newline_1,
    header_line_start,
    header_lws,
    header_name,
    space_before_header_value,
    header_value,
    expecting_newline_2,
    expecting_newline_3,
};

// Where the target's run ends: at the first blank or control byte, else at
// `end`. The target is most of a request line: sixteen bytes at a time,
// the last few through a copy padded with a byte of the run.
const unsigned char* targetRunEnd(const unsigned char* run, const unsigned char* end)
{
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    auto marks = [&](__m128i block) {
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, lastControl), block); // unsigned <= 0x1F
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(control, _mm_or_si128(_mm_cmpeq_epi8(block, blank), _mm_cmpeq_epi8(block, del)))));
    };
    for (; end - run >= 16; run += 16) {
        if (const unsigned found = marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(run))))
            return run + __builtin_ctz(found);
    }
    if (run < end) {
        alignas(16) unsigned char last[16];
        std::memset(last, 'a', sizeof last);
        std::memcpy(last, run, size_t(end - run));
        if (const unsigned found = marks(_mm_load_si128(reinterpret_cast<const __m128i*>(last))))
            return run + __builtin_ctz(found);
    }
    return end;
#else
    while (run < end && *run != ' ' && !isControl(*run))
        ++run;
    return run;
#endif
}

} // namespace

boost::tribool request_parser::consume(requesthead& head, unsigned char byte)
{
    const unsigned c = byte;
    switch (state) {
    case method_start:
        if (!isToken(c))
            return false;
        head.method.push_back(static_cast<char>(c));
        state = method;
        return boost::indeterminate;
    case method:
        if (c == ' ') {
            state = uri;
            return boost::indeterminate;
        }
        if (!isToken(c))
            return false;
        head.method.push_back(static_cast<char>(c));
        return boost::indeterminate;
    case uri:
        if (c == ' ') {
            state = http_version_h;
            return boost::indeterminate;
        }
        if (isControl(c))
            return false;
        head.uri.push_back(static_cast<char>(c));
        return boost::indeterminate;
    case http_version_h:
        if (c != 'H')
            return false;
        state = http_version_t_1;
        return boost::indeterminate;
    case http_version_t_1:
        if (c != 'T')
            return false;
        state = http_version_t_2;
        return boost::indeterminate;
    case http_version_t_2:
        if (c != 'T')
            return false;
        state = http_version_p;
        return boost::indeterminate;
    case http_version_p:
        if (c != 'P')
            return false;
        state = http_version_slash;
        return boost::indeterminate;
    case http_version_slash:
        if (c != '/')
            return false;
        head.versionMajor = 0;
        head.versionMinor = 0;
        state = http_version_major_start;
        return boost::indeterminate;
    case http_version_major_start:
        if (!isDigit(c) || !accumulate(head.versionMajor, c))
            return false;
        state = http_version_major;
        return boost::indeterminate;
    case http_version_major:
        if (c == '.') {
            state = http_version_minor_start;
            return boost::indeterminate;
        }
        if (!isDigit(c) || !accumulate(head.versionMajor, c))
            return false;
        head.versionDigitsSingle = false;
        return boost::indeterminate;
    case http_version_minor_start:
        if (!isDigit(c) || !accumulate(head.versionMinor, c))
            return false;
        state = http_version_minor;
        return boost::indeterminate;
    case http_version_minor:
        if (c == '\r') {
            state = expecting_newline_1;
            return boost::indeterminate;
        }
        if (!isDigit(c) || !accumulate(head.versionMinor, c))
            return false;
        head.versionDigitsSingle = false;
        return boost::indeterminate;
    case expecting_newline_1:
        if (c != '\n')
            return false;
        state = header_line_start;
        return boost::indeterminate;
    case header_line_start:
        if (c == '\r') {
            state = expecting_newline_3;
            return boost::indeterminate;
        }
        if (!head.headers.empty() && (c == ' ' || c == '\t')) {
            head.headers.back().folded = true;
            state = header_lws;
            return boost::indeterminate;
        }
        if (!isToken(c))
            return false;
        head.headers.push_back(header());
        head.headers.back().name.push_back(static_cast<char>(c));
        state = header_name;
        return boost::indeterminate;
    case header_lws:
        if (c == '\r') {
            state = expecting_newline_2;
            return boost::indeterminate;
        }
        if (c == ' ' || c == '\t')
            return boost::indeterminate;
        if (isControl(c))
            return false;
        head.headers.back().value.push_back(static_cast<char>(c));
        state = header_value;
        return boost::indeterminate;
    case header_name:
        if (c == ':') {
            state = space_before_header_value;
            return boost::indeterminate;
        }
        if (!isToken(c))
            return false;
        head.headers.back().name.push_back(static_cast<char>(c));
        return boost::indeterminate;
    case space_before_header_value:
        if (c != ' ')
            return false;
        state = header_value;
        return boost::indeterminate;
    case header_value:
        if (c == '\r') {
            state = expecting_newline_2;
            return boost::indeterminate;
        }
        if (isControl(c))
            return false;
        head.headers.back().value.push_back(static_cast<char>(c));
        return boost::indeterminate;
    case expecting_newline_2:
        if (c != '\n')
            return false;
        state = header_line_start;
        return boost::indeterminate;
    case expecting_newline_3:
        if (c != '\n')
            return false;
        for (const header& line : head.headers)
            head.headerMap.emplace(line.name, line.value);
        return true;
    default:
        return false;
    }
}

boost::tribool request_parser::parseBytes(requesthead& head, const unsigned char* at, const unsigned char* end,
                                          const unsigned char*& stop)
{
    while (at < end) {
        const unsigned char* run = at;
        std::string* text = nullptr;
        // The steps most heads take (the method's first byte, the blank
        // after the method and after the target, the empty line that ends
        // the head) are taken here as consume would take them.
        int32_t after = -1; // the state a blank ending the run leads to
        switch (state) {
        case method_start:
            if (!isToken(*at))
                break;
            state = method;
            [[fallthrough]];
        case method:
            while (run < end && isToken(*run))
                ++run;
            text = &head.method;
            after = uri;
            break;
        case uri:
            run = targetRunEnd(run, end);
            text = &head.uri;
            after = http_version_h;
            break;
        case header_line_start:
            if (end - at >= 2 && at[0] == '\r' && at[1] == '\n') {
                state = expecting_newline_3;
                for (const header& line : head.headers)
                    head.headerMap.emplace(line.name, line.value);
                stop = at + 2;
                return true;
            }
            break;
        case header_name:
            while (run < end && isToken(*run))
                ++run;
            text = &head.headers.back().name;
            break;
        case header_value:
            while (run < end && !isControl(*run))
                ++run;
            text = &head.headers.back().value;
            break;
        case http_version_h:
            // The version most requests carry, in one step: what the states
            // from "H" to the line's end would make of it.
            if (end - at >= 10 && std::memcmp(at, "HTTP/1.", 7) == 0 && (at[7] == '1' || at[7] == '0') && at[8] == '\r'
                && at[9] == '\n') {
                head.versionMajor = 1;
                head.versionMinor = at[7] - '0';
                state = header_line_start;
                at += 10;
                continue;
            }
            break;
        default:
            break;
        }
        if (run != at) {
            text->append(reinterpret_cast<const char*>(at), size_t(run - at));
            at = run;
            if (at == end)
                break;
        }
        if (after >= 0 && *at == ' ') {
            state = after;
            ++at;
            continue;
        }
        const boost::tribool result = consume(head, *at++);
        if (result || !result) {
            stop = at;
            return result;
        }
    }
    stop = at;
    return boost::indeterminate;
}

} // namespace com_pavex_ruv::http
