#pragma once
// Only SaxParserAdapter includes this: it brings in libxml2's types.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace com_pavex_ruv::data_binding {

// The functions libxml2 calls back, with libxml2's own signatures; the user
// data is the ISaxParserCallback. They turn libxml2's raw arguments into
// strings, a namespace map and an attribute list.
class LibXml2SaxCallbackAdapter {
public:
    static void startElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount,
                               int defaultedCount, const xmlChar** attributes);
    static void endElementNs(void* userData, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri);
    static void characters(void* userData, const xmlChar* text, int length);
    static void structuredError(void* userData, xmlErrorPtr error);
    // libxml2's generic error channel (printf-style): reports that carry no
    // parser context, such as input that fails to convert to UTF-8.
    static void genericError(void* userData, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace com_pavex_ruv::data_binding
