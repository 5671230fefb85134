#include "requesthead.h"

namespace com_pavex_ruv::http {

std::string requesthead::getHeaderValue(const std::string& name) const
{
    const auto found = headerMap.find(name);
    return found == headerMap.end() ? std::string() : found->second;
}

} // namespace com_pavex_ruv::http
