#pragma once
#include "data_binding/IElementContext.h"
#include "data_binding/IWebServiceObject.h"

namespace com_pavex_ruv::data_binding {

class ComplexElementContext;

// A collection member: every child must carry the collection's item name and
// becomes one item; at its end the list (possibly empty) is set on the
// enclosing object.
class CollectionElementContext : public IElementContext {
public:
    // The item name every child must have is the name of an object that the
    // item factory makes for definedItemName (so an empty defined name means
    // the item type's own name).
    CollectionElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                             ComplexElementContext* parent, const WebServiceObjectFactory& itemFactory,
                             const AbsoluteXmlName& definedItemName);

    void onCharacters(std::string_view text) override;
    using IElementContext::onStartChildElement;
    boost::shared_ptr<IElementContext> onStartChildElement(const AbsoluteXmlName& childName,
                                                           const ISaxParserCallback::tNamespaces& namespaces,
                                                           const ISaxParserCallback::tAttributes& attributes) override;
    bool onFinishElement(const std::string& nameSpace, const std::string& localName) override;

    void addItem(const WebServiceObjectPtr& item) { items.push_back(item); }

private:
    WebServiceObjectList items;
    ComplexElementContext* parent;
    WebServiceObjectFactory itemFactory;
    AbsoluteXmlName itemName;
};

} // namespace com_pavex_ruv::data_binding
