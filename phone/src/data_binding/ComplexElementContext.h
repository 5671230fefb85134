#pragma once
#include "data_binding/IElementContext.h"
#include "data_binding/IWebServiceObject.h"
#include "data_binding/SimpleElementContext.h"

#include <boost/enable_shared_from_this.hpp>

#include <memory>

namespace com_pavex_ruv::data_binding {

class CollectionElementContext;

// An object element: a top-level object, a complex child of an object, or an
// item of a collection. Its object is made by the factory when the element
// starts and handed to the parent when it ends.
class ComplexElementContext : public IElementContext,
                              public boost::enable_shared_from_this<ComplexElementContext> {
public:
    // A top-level object.
    ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                          const WebServiceObjectFactory& factory, const ISaxParserCallback::tNamespaces& namespaces,
                          const ISaxParserCallback::tAttributes& attributes);
    // A complex child of the parent's object.
    ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter, ComplexElementContext* parent,
                          const WebServiceObjectFactory& factory, const ISaxParserCallback::tNamespaces& namespaces,
                          const ISaxParserCallback::tAttributes& attributes);
    // An item of the parent collection.
    ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                          CollectionElementContext* parent, const WebServiceObjectFactory& factory,
                          const ISaxParserCallback::tNamespaces& namespaces,
                          const ISaxParserCallback::tAttributes& attributes);

    ~ComplexElementContext() override;

    void onCharacters(std::string_view text) override;
    using IElementContext::onStartChildElement;
    boost::shared_ptr<IElementContext> onStartChildElement(const AbsoluteXmlName& childName,
                                                           const ISaxParserCallback::tNamespaces& namespaces,
                                                           const ISaxParserCallback::tAttributes& attributes) override;
    bool onFinishElement(const std::string& nameSpace, const std::string& localName) override;
    bool buildsObject() const override { return true; }
    // The context of a simple child of the object (this context's own, reused
    // for each in turn); null when the child is not one.
    SimpleElementContext* startSimpleChild(const AbsoluteXmlName& childName)
    {
        if (!object || !object->isPredefinedSimpleChild(childName))
            return nullptr;
        simpleChild.restart(childName);
        return &simpleChild;
    }

    // The same for the child the object declares next, found without a name
    // of its own (see IWebServiceObject::nextSimpleChildNamed).
    SimpleElementContext* startNextSimpleChild(const std::string& nameSpace, const std::string& localName)
    {
        const AbsoluteXmlName* childName = object ? object->nextSimpleChildNamed(nameSpace, localName) : nullptr;
        if (!childName)
            return nullptr;
        simpleChild.restart(*childName);
        return &simpleChild;
    }
    const WebServiceObjectPtr& getObject() const { return object; }

    // A finished top-level context made ready for the next top-level object,
    // as if made anew (its texts keep their buffers); drop: lets go of the
    // finished object meanwhile.
    void restart(const AbsoluteXmlName& elementName, const WebServiceObjectFactory& factory,
                 const ISaxParserCallback::tAttributes& attributes);
    void drop() { object.reset(); }

private:
    void init(const WebServiceObjectFactory& factory, const ISaxParserCallback::tAttributes& attributes);

    WebServiceObjectPtr object;
    ComplexElementContext* parentComplex = nullptr;
    CollectionElementContext* parentCollection = nullptr;
    std::string text;
    SimpleElementContext simpleChild{AbsoluteXmlName(), this}; // reused for every simple child
};

} // namespace com_pavex_ruv::data_binding
