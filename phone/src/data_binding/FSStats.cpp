#include "data_binding/FSStats.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

FSStats::FSStats(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "FSStats"));
    setRootName("FSStats");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<int>("availableBlocks"),
        RecordMember::field<int>("blockCount"),
        RecordMember::field<int>("blockSize"),
        RecordMember::field<int>("freeBlocks"),
    };
    declareMembers(members);
}

FSStats::~FSStats() = default;

} // namespace com_pavex_ruv::data_binding
