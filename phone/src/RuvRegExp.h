#pragma once
// One POSIX extended regular expression (case-sensitive, with sub-matches):
//
//   RuvRegExp entry("^#EXTINF:(-?[0-9]+),(.*)$");
//   if (const regmatch_t* match = entry.matchStr(line)) {
//       std::string seconds = RuvRegExp::extractResult(line, match[1]);
//       std::string title = RuvRegExp::extractResult(line, match[2]);
//   }
//
// The match array has one entry per '(' of the pattern (escaped ones too)
// plus one for the whole match; each matchStr overwrites it.
#include <boost/noncopyable.hpp>

#include <regex.h>
#include <string>

namespace com_pavex_ruv {

class RuvRegExp : private boost::noncopyable {
public:
    // A pattern that does not compile is logged; matchStr then gives null.
    explicit RuvRegExp(const std::string& pattern);
    virtual ~RuvRegExp();

    // The match array, or null when the text does not match (logged) or the
    // pattern did not compile.
    regmatch_t* matchStr(const std::string& text);
    unsigned getMatchCount() const { return matchCount; }

    // The matched part of the text; empty for a group that took no part.
    static std::string extractResult(const std::string& text, const regmatch_t& match);

private:
    regex_t compiled;
    regmatch_t* matches = nullptr;
    unsigned matchCount = 0;
    int error = 0;
};

} // namespace com_pavex_ruv
