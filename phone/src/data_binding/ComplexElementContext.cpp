#include "data_binding/ComplexElementContext.h"

#include "RuvLog.h"
#include "data_binding/CollectionElementContext.h"
#include "data_binding/SimpleElementContext.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

namespace com_pavex_ruv::data_binding {

#define PARSER_LOG(level, ...) RUV_LOG_TAG("WebServiceObjectParser", level, __VA_ARGS__)

ComplexElementContext::ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                                             const WebServiceObjectFactory& factory,
                                             const ISaxParserCallback::tNamespaces& /*namespaces*/,
                                             const ISaxParserCallback::tAttributes& attributes)
    : IElementContext(name, reporter)
{
    init(factory, attributes);
}

ComplexElementContext::ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                                             ComplexElementContext* parent, const WebServiceObjectFactory& factory,
                                             const ISaxParserCallback::tNamespaces& /*namespaces*/,
                                             const ISaxParserCallback::tAttributes& attributes)
    : IElementContext(name, reporter), parentComplex(parent)
{
    init(factory, attributes);
}

ComplexElementContext::ComplexElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter,
                                             CollectionElementContext* parent,
                                             const WebServiceObjectFactory& factory,
                                             const ISaxParserCallback::tNamespaces& /*namespaces*/,
                                             const ISaxParserCallback::tAttributes& attributes)
    : IElementContext(name, reporter), parentCollection(parent)
{
    init(factory, attributes);
}

ComplexElementContext::~ComplexElementContext() = default;

void ComplexElementContext::restart(const AbsoluteXmlName& elementName, const WebServiceObjectFactory& factory,
                                    const ISaxParserCallback::tAttributes& attributes)
{
    name = elementName;
    object.reset();
    parentComplex = nullptr;
    parentCollection = nullptr;
    text.clear();
    init(factory, attributes);
}

void ComplexElementContext::init(const WebServiceObjectFactory& factory,
                                 const ISaxParserCallback::tAttributes& attributes)
{
    if (factory)
        object = factory(name);
    if (!object)
        return;
    for (const auto& attribute : attributes) {
        // An object's type follows from where its element stands.
        if (attribute.localName == "type" && attribute.namespaceUri == orbilo::XmlSchemaInstanceNamespace)
            continue;
        if (!object->setAttributeValue(attribute.localName, attribute.value))
            PARSER_LOG(4, "failed to set the attribute %s:%s on element %s with the value %s",
                       attribute.namespaceUri.c_str(), attribute.localName.c_str(), name.getKey().c_str(),
                       attribute.value.c_str());
    }
}

void ComplexElementContext::onCharacters(std::string_view more)
{
    text += more;
}

boost::shared_ptr<IElementContext> ComplexElementContext::onStartChildElement(
    const AbsoluteXmlName& childName, const ISaxParserCallback::tNamespaces& namespaces,
    const ISaxParserCallback::tAttributes& attributes)
{
    if (!object) {
        PARSER_LOG(4, "the element %s is not defined in %s", childName.getKey().c_str(), name.getKey().c_str());
        return boost::shared_ptr<IElementContext>();
    }
    if (object->isPredefinedSimpleChild(childName)) {
        // One context serves every simple child in turn; the pointer handed
        // out shares this context's ownership, which outlives it.
        simpleChild.restart(childName);
        return boost::shared_ptr<IElementContext>(shared_from_this(), &simpleChild);
    }
    if (object->isPredefinedComplexChild(childName))
        return boost::make_shared<ComplexElementContext>(childName, reporter, this,
                                                         object->getComplexChildFactory(childName), namespaces,
                                                         attributes);
    if (object->isPredefinedCollectionOfChildren(childName)) {
        const AbsoluteXmlName* itemName = object->getPredefinedChildNameInCollection(childName);
        const WebServiceObjectFactory itemFactory = object->getCollectionChildFactory(childName);
        if (!itemName || !itemFactory) {
            PARSER_LOG(4, "the item-name of collection %s in %s is not defined", childName.getKey().c_str(),
                       name.getKey().c_str());
            return boost::shared_ptr<IElementContext>();
        }
        return boost::make_shared<CollectionElementContext>(childName, reporter, this, itemFactory, *itemName);
    }
    PARSER_LOG(4, "the element %s is not defined in %s", childName.getKey().c_str(), name.getKey().c_str());
    return boost::shared_ptr<IElementContext>();
}

bool ComplexElementContext::onFinishElement(const std::string& nameSpace, const std::string& localName)
{
    if (!IElementContext::onFinishElement(nameSpace, localName))
        return false;
    if (object && !text.empty())
        object->setXmlValue(text);
    if (parentCollection)
        parentCollection->addItem(object);
    else if (parentComplex && parentComplex->getObject())
        parentComplex->getObject()->setChildObject(name, object);
    return true;
}

} // namespace com_pavex_ruv::data_binding
