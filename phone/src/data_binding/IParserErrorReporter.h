#pragma once
#include <string>

namespace com_pavex_ruv::data_binding {

// Where element contexts report why a body is rejected.
class IParserErrorReporter {
public:
    virtual ~IParserErrorReporter() = default;
    virtual void reportError(const std::string& message) = 0;
};

} // namespace com_pavex_ruv::data_binding
