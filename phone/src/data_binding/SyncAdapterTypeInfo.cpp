#include "data_binding/SyncAdapterTypeInfo.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

SyncAdapterTypeInfo::SyncAdapterTypeInfo()
    : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSSyncAdapterTypeInfo"))
{
    setRootName("PSSyncAdapterTypeInfo");
    setXmlValueHolder(_EmptyXmlValue);
    using Text = MetaXmlValueHolder<std::string, SyncAdapterTypeInfo>;
    using Flag = MetaXmlValueHolder<bool, SyncAdapterTypeInfo>;
    initialize(member("accounttype"), std::make_unique<Text>(this, &SyncAdapterTypeInfo::getAccountType, &SyncAdapterTypeInfo::setAccountType));
    initialize(member("authority"), std::make_unique<Text>(this, &SyncAdapterTypeInfo::getAuthority, &SyncAdapterTypeInfo::setAuthority));
    initialize(member("isUserVisible"), std::make_unique<Flag>(this, &SyncAdapterTypeInfo::getIsUserVisible, &SyncAdapterTypeInfo::setIsUserVisible));
    initialize(member("supportsUploading"), std::make_unique<Flag>(this, &SyncAdapterTypeInfo::getSupportsUploading, &SyncAdapterTypeInfo::setSupportsUploading));
}

SyncAdapterTypeInfo::~SyncAdapterTypeInfo() = default;

} // namespace com_pavex_ruv::data_binding
