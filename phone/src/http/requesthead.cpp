#include "requesthead.h"

namespace com_pavex_ruv::http {

std::string requesthead::getHeaderValue(const std::string& name) const
{
    const auto found = headerMap.find(name);
    return found == headerMap.end() ? std::string() : found->second;
}

void requesthead::clear()
{
    versionMajor = 0;
    versionMinor = 0;
    versionDigitsSingle = true;
    headerMap.clear();
    method.clear();
    uri.clear();
    headers.clear();
}

} // namespace com_pavex_ruv::http
