#include "data_binding/RawContactMetaData.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

RawContactMetaData::RawContactMetaData(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSRawContactMetaData"));
    setRootName("PSRawContactMetaData");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::field<long long>("lID"),
        RecordMember::field<long long>("lContactID"),
        RecordMember::field<std::string>("sAggregationMode"),
        RecordMember::field<int>("iDeleted"),
        RecordMember::field<int>("iTimesContacted"),
        RecordMember::field<long long>("lLastTimeContacted"),
        RecordMember::field<int>("iStarred"),
        RecordMember::field<std::string>("sCustomRingtone"),
        RecordMember::field<int>("iSendToVoiceMail"),
        RecordMember::field<std::string>("sAccountName"),
        RecordMember::field<std::string>("sAccountType"),
        RecordMember::field<std::string>("sSourceID"),
        RecordMember::field<int>("iVersion"),
        RecordMember::field<int>("iDirty"),
        RecordMember::field<std::string>("sSync1"),
        RecordMember::field<std::string>("sSync2"),
        RecordMember::field<std::string>("sSync3"),
        RecordMember::field<std::string>("sSync4"),
        RecordMember::field<std::string>("sPrimarySortKey"),
        RecordMember::field<std::string>("sAlternativeSortKey"),
    };
    declareMembers(members);
}

RawContactMetaData::~RawContactMetaData() = default;

} // namespace com_pavex_ruv::data_binding::contacts
