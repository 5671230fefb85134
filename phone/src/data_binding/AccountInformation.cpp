#include "data_binding/AccountInformation.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

AccountInformation::AccountInformation()
    : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "AccountInformation"))
{
    setRootName("AccountInformation");
    setXmlValueHolder(_EmptyXmlValue);
    using Holder = MetaXmlValueHolder<std::string, AccountInformation>;
    initialize(member("accountname"), std::make_unique<Holder>(this, &AccountInformation::getAccountName, &AccountInformation::setAccountName));
    initialize(member("accounttype"), std::make_unique<Holder>(this, &AccountInformation::getAccountType, &AccountInformation::setAccountType));
}

AccountInformation::~AccountInformation() = default;

} // namespace com_pavex_ruv::data_binding
