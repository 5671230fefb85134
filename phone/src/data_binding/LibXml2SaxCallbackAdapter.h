#pragma once
// Only SaxParserAdapter includes this: it brings in libxml2's types.
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/ISaxParserCallback.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <array>
#include <string>

namespace com_pavex_ruv::data_binding {

// What the callbacks of one parse keep between events (their user data):
// the receiver, and the texts they hand it, reused from one event to the
// next. libxml2 hands over names and namespace URIs from the parse's
// dictionary, where each text stays, unchanged, as long as the parse: one
// seen before is known by its address alone.
struct SaxEvents {
    ISaxParserCallback* receiver = nullptr;
    xmlDictPtr dictionary = nullptr;
    struct KnownName {
        const xmlChar* address = nullptr;
        std::string text;
    };
    // Apart per role: one event hands over a prefix and a local name at once.
    std::array<KnownName, 64> localNames{};
    std::array<KnownName, 8> prefixes{};
    const xmlChar* uriAddress = nullptr;
    AbsoluteXmlName uri; // its namespace is the URI's shared text
    std::string prefix;
    std::string localName;
    ISaxParserCallback::tAttributes attributes;
    ISaxParserCallback::tAttributes spareAttributes; // entries the last elements needed and this one does not

    // A new parse, with its own dictionary.
    void restart(xmlDictPtr newDictionary);
};

// The functions libxml2 calls back, with libxml2's own signatures; the user
// data is the SaxEvents of the parse (the generic channel's: the
// ISaxParserCallback). They turn libxml2's raw arguments into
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
