#include "data_binding/IElementContext.h"

#include "RuvLog.h"

namespace com_pavex_ruv::data_binding {

IElementContext::IElementContext(const AbsoluteXmlName& name, IParserErrorReporter* reporter)
    : name(name), reporter(reporter)
{
}

IElementContext::~IElementContext() = default;

bool IElementContext::onFinishElement(const std::string& nameSpace, const std::string& localName)
{
    if (isNamed(nameSpace, localName))
        return true;
    RUV_LOG_TAG("WebServiceObjectParser", 4, "the element %s:%s does not match me %s", nameSpace.c_str(),
                localName.c_str(), name.getKey().c_str());
    return false;
}

} // namespace com_pavex_ruv::data_binding
