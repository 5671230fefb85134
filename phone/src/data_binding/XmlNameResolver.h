#pragma once
#include "data_binding/IXmlNameResolver.h"

#include <map>

namespace com_pavex_ruv::data_binding {

// Prefix mappings of one scope: the serializer's fixed set, or one open
// element's set while parsing. Not thread-safe while mappings are registered.
class XmlNameResolver : public IXmlNameResolver {
public:
    // Maps the empty prefix to defaultNamespace and "xsi" to the XML Schema
    // instance namespace.
    explicit XmlNameResolver(const std::string& defaultNamespace);
    XmlNameResolver(const XmlNameResolver& other) = default;
    explicit XmlNameResolver(const IXmlNameResolver& other);

    // A later mapping of the same prefix, or of the same namespace, replaces
    // the earlier one.
    void registerMapping(const std::string& prefix, const std::string& nameSpace);

    const std::string& getPrefix(const std::string& nameSpace) const override;
    const std::string* getNamespace(const std::string& prefix) const override;
    void getAllPrefixes(std::vector<std::string>& prefixes) const override;
    const std::string* getDeclarations() const override { return &declarations; }

private:
    std::map<std::string, std::string> prefixToNamespace;
    std::map<std::string, std::string> namespaceToPrefix;
    // The same pairs as (namespace, prefix), searched by getPrefix: a scope
    // has two or three mappings, and the serializer asks for every element.
    std::vector<std::pair<std::string, std::string>> prefixOf;
    // Written anew with every mapping: every document element carries them.
    std::string declarations;
};

} // namespace com_pavex_ruv::data_binding
