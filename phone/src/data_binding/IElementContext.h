#pragma once
#include "data_binding/AbsoluteXmlName.h"
#include "data_binding/ISaxParserCallback.h"

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

namespace com_pavex_ruv::data_binding {

class IParserErrorReporter;

// What one open element is while a body is parsed (an object, a simple child
// or a collection) and where its finished value goes.
class IElementContext : private boost::noncopyable {
public:
    IElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter);
    virtual ~IElementContext();

    virtual void onCharacters(std::string_view text) = 0;
    // The child's context; null when the child is not accepted.
    virtual boost::shared_ptr<IElementContext> onStartChildElement(const AbsoluteXmlName& childName,
                                                                   const ISaxParserCallback::tNamespaces& namespaces,
                                                                   const ISaxParserCallback::tAttributes& attributes) = 0;
    boost::shared_ptr<IElementContext> onStartChildElement(const std::string& nameSpace, const std::string& localName,
                                                           const ISaxParserCallback::tNamespaces& namespaces,
                                                           const ISaxParserCallback::tAttributes& attributes)
    {
        return onStartChildElement(AbsoluteXmlName(nameSpace, localName), namespaces, attributes);
    }
    // True when the end element is this context's own element.
    virtual bool onFinishElement(const std::string& nameSpace, const std::string& localName);
    // True when the element of that name is this context's own (no log).
    bool isNamed(const std::string& nameSpace, const std::string& localName) const
    {
        // The parser hands on the namespace as the shared text of names.
        return (&nameSpace == &name.getNameSpace() || nameSpace == name.getNameSpace()) &&
               sameShortText(localName, name.getName());
    }
    // True for the context of an element that makes an object.
    virtual bool buildsObject() const { return false; }

    const AbsoluteXmlName& getName() const { return name; }
    IParserErrorReporter* getReporter() const { return reporter; }

protected:
    AbsoluteXmlName name;
    IParserErrorReporter* reporter;
};

} // namespace com_pavex_ruv::data_binding
