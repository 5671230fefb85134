#include "data_binding/SyncAdapterTypeInfo.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

SyncAdapterTypeInfo::SyncAdapterTypeInfo()
    : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSSyncAdapterTypeInfo"))
{
    setRootName("PSSyncAdapterTypeInfo");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<std::string>("accounttype"),
        RecordMember::field<std::string>("authority"),
        RecordMember::field<bool>("isUserVisible"),
        RecordMember::field<bool>("supportsUploading"),
    };
    declareMembers(members);
}

SyncAdapterTypeInfo::~SyncAdapterTypeInfo() = default;

} // namespace com_pavex_ruv::data_binding
