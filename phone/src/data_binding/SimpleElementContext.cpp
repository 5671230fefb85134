#include "data_binding/SimpleElementContext.h"

#include "RuvLog.h"
#include "data_binding/ComplexElementContext.h"
#include "data_binding/IWebServiceObject.h"

namespace com_pavex_ruv::data_binding {

SimpleElementContext::SimpleElementContext(const AbsoluteXmlName& name, ComplexElementContext* parent)
    : IElementContext(name, nullptr), parent(parent)
{
}

boost::shared_ptr<IElementContext> SimpleElementContext::onStartChildElement(
    const AbsoluteXmlName& childName, const ISaxParserCallback::tNamespaces&,
    const ISaxParserCallback::tAttributes&)
{
    RUV_LOG_TAG("WebServiceObjectParser", 4, "the simple element %s has no child-element %s",
                name.getKey().c_str(), childName.getName().c_str());
    return boost::shared_ptr<IElementContext>();
}

bool SimpleElementContext::onFinishElement(const std::string& nameSpace, const std::string& localName)
{
    if (!IElementContext::onFinishElement(nameSpace, localName))
        return false;
    finish();
    return true;
}

void SimpleElementContext::finish()
{
    if (parent && parent->getObject())
        parent->getObject()->setChildValue(name, text);
}

} // namespace com_pavex_ruv::data_binding
