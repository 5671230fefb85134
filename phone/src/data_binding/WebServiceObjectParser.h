#pragma once
#include "data_binding/WebServiceObjectParserBase.h"

#include <boost/pointer_cast.hpp>

namespace com_pavex_ruv::data_binding {

// Turns an XML request body, pushed chunk by chunk as it arrives, into
// objects of type T (a web-service object with a constructor taking an
// AbsoluteXmlName). Use: startParsing, pushText for each chunk while it
// returns true, finishParsing, then the results or getErrorMessage.
template <class T>
class WebServiceObjectParser : public WebServiceObjectParserBase {
public:
    typedef std::vector<boost::shared_ptr<T>> Results;

    WebServiceObjectParser(const std::string& expectedNamespace, const std::string& expectedRootName)
        : WebServiceObjectParserBase(expectedNamespace, expectedRootName, makeFactory<T>())
    {
    }

    // The objects in document order; null when the body is rejected.
    Results* finishParsing() { return finishParsingObjects() ? &results : nullptr; }

protected:
    void addResult(const WebServiceObjectPtr& object) override
    {
        results.push_back(boost::static_pointer_cast<T>(object));
    }

private:
    Results results;
};

} // namespace com_pavex_ruv::data_binding
