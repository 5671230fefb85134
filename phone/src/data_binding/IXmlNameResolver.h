#pragma once
#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

// Which prefix stands for which namespace (the empty prefix is the default
// namespace).
class IXmlNameResolver {
public:
    virtual ~IXmlNameResolver() = default;
    // The mapped prefix; the argument itself when the namespace is not mapped.
    virtual const std::string& getPrefix(const std::string& nameSpace) const = 0;
    // Null when the prefix is not mapped.
    virtual const std::string* getNamespace(const std::string& prefix) const = 0;
    // Every mapped prefix in ascending byte order, appended.
    virtual void getAllPrefixes(std::vector<std::string>& prefixes) const = 0;
    // The namespace declarations of every mapping as the serializer writes
    // them (" xmlns=..." in prefix order), when the resolver keeps them
    // written; null otherwise.
    virtual const std::string* getDeclarations() const { return nullptr; }
};

} // namespace com_pavex_ruv::data_binding
