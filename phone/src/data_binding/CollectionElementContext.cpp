#include "data_binding/CollectionElementContext.h"

#include "RuvLog.h"
#include "data_binding/ComplexElementContext.h"
#include "data_binding/IParserErrorReporter.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace com_pavex_ruv::data_binding {

CollectionElementContext::CollectionElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                                                   ComplexElementContext* parent,
                                                   const WebServiceObjectFactory& itemFactory,
                                                   const AbsoluteXmlName& definedItemName)
    : IElementContext(name, reporter), parent(parent), itemFactory(itemFactory)
{
    if (!this->itemFactory)
        return;
    const WebServiceObjectPtr prototype = this->itemFactory(definedItemName);
    if (prototype)
        itemName = AbsoluteXmlName(prototype->getNameSpace(), prototype->getName());
}

void CollectionElementContext::onCharacters(std::string_view /*text*/) {}

boost::shared_ptr<IElementContext> CollectionElementContext::onStartChildElement(
    const AbsoluteXmlName& childName, const ISaxParserCallback::tNamespaces& namespaces,
    const ISaxParserCallback::tAttributes& attributes)
{
    if (childName != itemName) {
        RUV_LOG_TAG("WebServiceObjectParser", 5, "unknown item %s in collection %s", childName.getKey().c_str(),
                    name.getKey().c_str());
        if (reporter)
            reporter->reportError("Failed to parse the item");
        return boost::shared_ptr<IElementContext>();
    }
    return boost::make_shared<ComplexElementContext>(childName, reporter, this, itemFactory, namespaces,
                                                     attributes);
}

bool CollectionElementContext::onFinishElement(const std::string& nameSpace, const std::string& localName)
{
    if (!IElementContext::onFinishElement(nameSpace, localName))
        return false;
    if (parent && parent->getObject())
        parent->getObject()->setChildren(name, items);
    return true;
}

} // namespace com_pavex_ruv::data_binding
