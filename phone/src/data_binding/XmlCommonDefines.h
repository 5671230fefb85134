#pragma once
#include <string>

namespace com_pavex_ruv::data_binding {

// The entities that escaped text uses in place of the five special bytes.
class XmlCommonDefines {
public:
    static const std::string quot;
    static const std::string apos;
    static const std::string lt;
    static const std::string gt;
    static const std::string amp;
};

} // namespace com_pavex_ruv::data_binding
