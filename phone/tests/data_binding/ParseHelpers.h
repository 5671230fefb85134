#pragma once
// Feeding a body to a WebServiceObjectParser the way a request stream does.
#include "data_binding/WebServiceObjectParser.h"

#include <algorithm>
#include <string>
#include <vector>

template <class T>
struct ParseOutcome {
    bool ok = false;
    std::vector<boost::shared_ptr<T>> objects;
    std::string error;
};

// pieceSize 0: the whole body in one piece.
template <class T>
ParseOutcome<T> parseBody(const std::string& body, const std::string& nameSpace, const std::string& rootName,
                          std::size_t pieceSize = 0)
{
    com_pavex_ruv::data_binding::WebServiceObjectParser<T> parser(nameSpace, rootName);
    ParseOutcome<T> outcome;
    if (!parser.startParsing())
        return outcome;
    const std::size_t step = pieceSize ? pieceSize : std::max<std::size_t>(body.size(), 1);
    for (std::size_t at = 0; at < body.size(); at += step) {
        const std::size_t n = std::min(step, body.size() - at);
        const std::vector<unsigned char> piece(body.begin() + at, body.begin() + at + n);
        if (!parser.pushText(piece))
            break;
    }
    auto* results = parser.finishParsing();
    outcome.ok = results != nullptr;
    if (results)
        outcome.objects = *results;
    outcome.error = parser.getErrorMessage();
    return outcome;
}
