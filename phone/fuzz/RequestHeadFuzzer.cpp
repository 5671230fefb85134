// Request heads for the incremental HTTP request-head parser. The same bytes
// are fed once as a whole and once byte by byte: the outcome, the place it
// stopped and the head it filled must not depend on how the bytes arrive.
#include "request_parser.h"
#include "requesthead.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

using com_pavex_ruv::http::request_parser;
using com_pavex_ruv::http::requesthead;

namespace {
int outcomeOf(boost::tribool result)
{
    return result ? 1 : !result ? 0 : 2;
}

bool sameHead(const requesthead& a, const requesthead& b)
{
    if (a.method != b.method || a.uri != b.uri || a.versionMajor != b.versionMajor ||
        a.versionMinor != b.versionMinor || a.headerMap != b.headerMap || a.headers.size() != b.headers.size())
        return false;
    for (size_t i = 0; i < a.headers.size(); ++i) {
        if (a.headers[i].name != b.headers[i].name || a.headers[i].value != b.headers[i].value)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    request_parser whole;
    requesthead wholeHead;
    const auto [wholeResult, stop] = whole.parse(wholeHead, data, data + size);

    request_parser single;
    requesthead singleHead;
    boost::tribool singleResult = boost::indeterminate;
    size_t used = 0;
    while (used < size && boost::indeterminate(singleResult))
        singleResult = single.parse(singleHead, data + used, data + used + 1).first, ++used;

    if (outcomeOf(wholeResult) != outcomeOf(singleResult) || static_cast<size_t>(stop - data) != used || !sameHead(wholeHead, singleHead))
        std::abort();
    // A complete head maps every name of its lines to the value of the first
    // line of that name, and holds nothing else.
    if (wholeResult) {
        std::map<std::string, std::string> firstValues;
        for (const auto& line : wholeHead.headers)
            firstValues.emplace(line.name, line.value);
        if (firstValues != wholeHead.headerMap)
            std::abort();
    }
    return 0;
}
