#include "data_binding/XmlNameResolver.h"

#include "data_binding/WebServiceObjectSerializer.h"

#include "RuvLog.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

XmlNameResolver::XmlNameResolver(const std::string& defaultNamespace)
{
    registerMapping(std::string(), defaultNamespace);
    registerMapping("xsi", orbilo::XmlSchemaInstanceNamespace);
}

XmlNameResolver::XmlNameResolver(const IXmlNameResolver& other)
{
    std::vector<std::string> prefixes;
    other.getAllPrefixes(prefixes);
    for (const auto& prefix : prefixes) {
        if (const std::string* nameSpace = other.getNamespace(prefix))
            registerMapping(prefix, *nameSpace);
    }
}

void XmlNameResolver::registerMapping(const std::string& prefix, const std::string& nameSpace)
{
    RUV_LOG(3, "registerMapping prefix %s => %s", prefix.c_str(), nameSpace.c_str());
    prefixToNamespace.erase(prefix);
    namespaceToPrefix.erase(nameSpace);
    prefixToNamespace[prefix] = nameSpace;
    namespaceToPrefix[nameSpace] = prefix;
    prefixOf.assign(namespaceToPrefix.begin(), namespaceToPrefix.end());
    std::vector<unsigned char> written;
    for (const auto& [mappedPrefix, mappedNamespace] : prefixToNamespace)
        WebServiceObjectSerializer::serializePrefixAttribute(mappedNamespace, written, *this);
    declarations.assign(written.begin(), written.end());
}

const std::string& XmlNameResolver::getPrefix(const std::string& nameSpace) const
{
    for (const auto& [mapped, prefix] : prefixOf) {
        if (mapped.size() == nameSpace.size() && mapped.compare(nameSpace) == 0)
            return prefix;
    }
    return nameSpace;
}

const std::string* XmlNameResolver::getNamespace(const std::string& prefix) const
{
    const auto it = prefixToNamespace.find(prefix);
    return it == prefixToNamespace.end() ? nullptr : &it->second;
}

void XmlNameResolver::getAllPrefixes(std::vector<std::string>& prefixes) const
{
    for (const auto& entry : prefixToNamespace)
        prefixes.push_back(entry.first);
}

} // namespace com_pavex_ruv::data_binding
