#include "data_binding/AccountInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

AccountInfo::AccountInfo() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "Item"))
{
    setRootName("Item");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("accountName"), std::make_unique<MetaXmlValueHolder<std::string, AccountInfo>>(this, &AccountInfo::getAccountName, &AccountInfo::setAccountName));
    initialize(member("accountType"), std::make_unique<MetaXmlValueHolder<std::string, AccountInfo>>(this, &AccountInfo::getAccountType, &AccountInfo::setAccountType));
}

AccountInfo::~AccountInfo() = default;

} // namespace com_pavex_ruv::data_binding
