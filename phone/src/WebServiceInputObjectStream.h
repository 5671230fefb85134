#pragma once
// How a service method reads its arguments: named parameters from the query
// string (or, for a POST whose URI has no "?", from the form body), and
// web-service objects from an XML request body.
//
//   WebServiceInputObjectStream input(request);
//   long long id = 0;
//   input.getParameter("id", id);                      // false: absent or not a number
//   std::vector<boost::shared_ptr<SimpleRootObject<long long>>> ids;
//   if (!input.readObjects(orbilo::WebServiceNamespaceURN, "CollectionOfLong", ids))
//       ... answer 400 "text/plain"
//
// The body can be read once: a method that needs both parameters and an XML
// body takes its parameters from the URI's query.
#include "data_binding/WebServiceObjectParser.h"

#include <boost/shared_ptr.hpp>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace com_pavex_ruv {

namespace http {
class IHttpRequestChannel;
}

class WebServiceInputObjectStream {
public:
    explicit WebServiceInputObjectStream(http::IHttpRequestChannel& request);
    ~WebServiceInputObjectStream();

    // Parses the parameters once; later calls do nothing.
    void initQuery();

    // Adds the items "name=value" of a query ("&"-separated) to the map: the
    // name unchanged, the value percent-decoded ("+" is a blank); an item
    // without "=" has the empty value; the first occurrence of a name wins;
    // an item whose value does not decode is dropped and logged.
    static void parseQuery(const std::string& query, std::map<std::string, std::string>& parameters);

    // False (value untouched) when the parameter is absent or its text does
    // not convert. T is std::string, bool, int or long long.
    template <class T>
    bool getParameter(const std::string& name, T& value);

    // Reads the whole body as one XML document of T objects and appends them
    // in document order. With a root name the document element must be that
    // (namespace, name) and each child is one T; with an empty root name the
    // document element itself is the one T. False (out untouched) on any
    // error, also when the body is not read to its end.
    template <class T>
    bool readObjects(const std::string& nameSpace, const std::string& rootName,
                     std::vector<boost::shared_ptr<T>>& objects);

private:
    const std::string* findParameter(const std::string& name);
    // Pushes every piece of the body; true when the body ended normally.
    bool feedBody(data_binding::WebServiceObjectParserBase& parser);
    static void logStartFailure();
    static void logParseFailure(const std::string& errorMessage);

    http::IHttpRequestChannel& request;
    std::unique_ptr<std::map<std::string, std::string>> parameters;
};

template <> bool WebServiceInputObjectStream::getParameter<std::string>(const std::string&, std::string&);
template <> bool WebServiceInputObjectStream::getParameter<bool>(const std::string&, bool&);
template <> bool WebServiceInputObjectStream::getParameter<int>(const std::string&, int&);
template <> bool WebServiceInputObjectStream::getParameter<long long>(const std::string&, long long&);

template <class T>
bool WebServiceInputObjectStream::readObjects(const std::string& nameSpace, const std::string& rootName,
                                              std::vector<boost::shared_ptr<T>>& objects)
{
    data_binding::WebServiceObjectParser<T> parser(nameSpace, rootName);
    if (!parser.startParsing()) {
        logStartFailure();
        return false;
    }
    const bool wholeBody = feedBody(parser);
    auto* results = parser.finishParsing();
    if (results && wholeBody) {
        // The parser goes away with this call: its objects move over
        // instead of being counted twice.
        objects.insert(objects.end(), std::make_move_iterator(results->begin()),
                       std::make_move_iterator(results->end()));
        return true;
    }
    logParseFailure(parser.getErrorMessage());
    return false;
}

} // namespace com_pavex_ruv
