#pragma once
// Writing records as the result stream does and reading them back as a
// request body is read.
#include "data_binding/WebServiceObjectParser.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <regex>
#include <string>
#include <vector>

namespace contacts_test {

using namespace com_pavex_ruv::data_binding;

inline const std::string urn = orbilo::WebServiceNamespaceURN;

inline std::string write(const IWebServiceObject& object)
{
    static WebServiceObjectSerializer serializer(boost::make_shared<XmlNameResolver>(urn));
    std::vector<unsigned char> buffer;
    serializer.serializeObject(object, true, buffer);
    return std::string(buffer.begin(), buffer.end());
}

template <class T>
boost::shared_ptr<T> parse(const std::string& document)
{
    WebServiceObjectParser<T> parser("", "");
    if (!parser.startParsing())
        return nullptr;
    if (!parser.pushText(std::vector<unsigned char>(document.begin(), document.end())))
        return nullptr;
    auto* results = parser.finishParsing();
    if (!results || results->size() != 1)
        return nullptr;
    return results->front();
}

// Local names of the children of the document's root, in document order.
inline std::vector<std::string> childNames(const std::string& document)
{
    std::vector<std::string> names;
    static const std::regex child("<(?:[A-Za-z0-9_]+:)?([A-Za-z_][A-Za-z0-9_]*)[ />]");
    const auto begin = std::sregex_iterator(document.begin(), document.end(), child);
    bool root = true;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        if (root) {
            root = false;
            continue;
        }
        names.push_back((*it)[1]);
    }
    return names;
}

} // namespace contacts_test
