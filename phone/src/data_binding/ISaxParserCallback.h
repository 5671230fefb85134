#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace com_pavex_ruv::data_binding {

// Receiver of the SAX events of one XML document, as UTF-8 byte strings. A
// prefix or URI that the document leaves out is the empty string.
class ISaxParserCallback {
public:
    struct tAttribute {
        std::string prefix;
        std::string namespaceUri;
        std::string localName;
        std::string value;
    };
    typedef std::map<std::string, std::string> tNamespaces; // prefix -> URI, this element's own
    typedef std::vector<tAttribute> tAttributes;            // document order, no declarations

    virtual ~ISaxParserCallback() = default;
    // One run of character data; a run may arrive in several calls. The text
    // lasts as long as the call.
    virtual void onCharacters(std::string_view text) = 0;
    virtual void onStartElement(const std::string& prefix, const std::string& namespaceUri,
                                const std::string& localName, const tNamespaces& namespaces,
                                const tAttributes& attributes) = 0;
    virtual void onEndElement(const std::string& prefix, const std::string& namespaceUri,
                              const std::string& localName) = 0;
    // An error that the XML library reported, in its own words.
    virtual void onError(const std::string& message) = 0;
};

} // namespace com_pavex_ruv::data_binding
