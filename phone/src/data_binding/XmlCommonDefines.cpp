#include "data_binding/XmlCommonDefines.h"

namespace com_pavex_ruv::data_binding {

const std::string XmlCommonDefines::quot = "&quot;";
const std::string XmlCommonDefines::apos = "&apos;";
const std::string XmlCommonDefines::lt = "&lt;";
const std::string XmlCommonDefines::gt = "&gt;";
const std::string XmlCommonDefines::amp = "&amp;";

} // namespace com_pavex_ruv::data_binding
