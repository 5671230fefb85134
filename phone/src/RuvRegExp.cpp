#include "RuvRegExp.h"

#include "RuvLog.h"

#include <algorithm>
#include <cstdlib>

namespace com_pavex_ruv {

RuvRegExp::RuvRegExp(const std::string& pattern)
{
    error = regcomp(&compiled, pattern.c_str(), REG_EXTENDED);
    if (error != 0)
        RUV_LOG(5, "Failed to compile the regex %s with the error: %d", pattern.c_str(), error);
    matchCount = static_cast<unsigned>(std::count(pattern.begin(), pattern.end(), '(')) + 1;
    // The array is handed out as a plain regmatch_t pointer, so it is plain
    // memory; the destructor frees it.
    matches = static_cast<regmatch_t*>(std::calloc(matchCount, sizeof(regmatch_t)));
}

RuvRegExp::~RuvRegExp()
{
    if (error == 0)
        regfree(&compiled);
    std::free(matches);
}

regmatch_t* RuvRegExp::matchStr(const std::string& text)
{
    if (error != 0 || !matches)
        return nullptr;
    const int result = regexec(&compiled, text.c_str(), matchCount, matches, 0);
    if (result == 0)
        return matches;
    RUV_LOG(5, "Failed to match %s, error-code: %d", text.c_str(), result);
    return nullptr;
}

std::string RuvRegExp::extractResult(const std::string& text, const regmatch_t& match)
{
    if (match.rm_so < 0 || static_cast<size_t>(match.rm_so) > text.size())
        return std::string();
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max(match.rm_eo, match.rm_so)));
    return text.substr(static_cast<size_t>(match.rm_so), end - static_cast<size_t>(match.rm_so));
}

} // namespace com_pavex_ruv
