#pragma once
// Incremental request-head parser: one byte at a time, no look-ahead, so a
// head may arrive split at any byte.
#include <boost/logic/tribool.hpp>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

namespace com_pavex_ruv::http {

struct requesthead;

class request_parser {
public:
    request_parser() = default;

    void reset() { state = 0; }

    // true: the byte ended the head; false: malformed; indeterminate: more.
    boost::tribool consume(requesthead& head, unsigned char byte);

    // Feeds [begin, end) until the head completes or fails; returns the
    // result and the position after the last byte used.
    template <typename Iterator>
    std::pair<boost::tribool, Iterator> parse(requesthead& head, Iterator begin, Iterator end)
    {
        if constexpr (std::contiguous_iterator<Iterator>) {
            const auto* first = reinterpret_cast<const unsigned char*>(std::to_address(begin));
            const unsigned char* stop = first;
            const boost::tribool result = parseBytes(head, first, first + (end - begin), stop);
            return {result, begin + (stop - first)};
        } else {
            while (begin != end) {
                const boost::tribool result = consume(head, static_cast<unsigned char>(*begin++));
                if (result || !result)
                    return {result, begin};
            }
            return {boost::indeterminate, begin};
        }
    }

private:
    // The same over bytes in memory: a run of bytes that a text gathers
    // (method, target, header name or value) is appended at once, and only
    // the bytes between runs go through consume. `stop` is the position
    // after the last byte used.
    boost::tribool parseBytes(requesthead& head, const unsigned char* begin, const unsigned char* end,
                              const unsigned char*& stop);

    int32_t state = 0;
};

} // namespace com_pavex_ruv::http
