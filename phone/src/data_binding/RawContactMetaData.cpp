#include "data_binding/RawContactMetaData.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

RawContactMetaData::RawContactMetaData(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSRawContactMetaData"));
    setRootName("PSRawContactMetaData");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("lID"), std::make_unique<MetaXmlValueHolder<long long, RawContactMetaData>>(this, &RawContactMetaData::getID, &RawContactMetaData::setID));
    initialize(member("lContactID"), std::make_unique<MetaXmlValueHolder<long long, RawContactMetaData>>(this, &RawContactMetaData::getContactID, &RawContactMetaData::setContactID));
    initialize(member("sAggregationMode"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getAggregationMode, &RawContactMetaData::setAggregationMode));
    initialize(member("iDeleted"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getDeleted, &RawContactMetaData::setDeleted));
    initialize(member("iTimesContacted"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getTimesContacted, &RawContactMetaData::setTimesContacted));
    initialize(member("lLastTimeContacted"), std::make_unique<MetaXmlValueHolder<long long, RawContactMetaData>>(this, &RawContactMetaData::getLastTimeContacted, &RawContactMetaData::setLastTimeContacted));
    initialize(member("iStarred"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getStarred, &RawContactMetaData::setStarred));
    initialize(member("sCustomRingtone"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getCustomRingtone, &RawContactMetaData::setCustomRingtone));
    initialize(member("iSendToVoiceMail"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getSendToVoiceMail, &RawContactMetaData::setSendToVoiceMail));
    initialize(member("sAccountName"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getAccountName, &RawContactMetaData::setAccountName));
    initialize(member("sAccountType"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getAccountType, &RawContactMetaData::setAccountType));
    initialize(member("sSourceID"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getSourceID, &RawContactMetaData::setSourceID));
    initialize(member("iVersion"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getVersion, &RawContactMetaData::setVersion));
    initialize(member("iDirty"), std::make_unique<MetaXmlValueHolder<int, RawContactMetaData>>(this, &RawContactMetaData::getDirty, &RawContactMetaData::setDirty));
    initialize(member("sSync1"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getSync1, &RawContactMetaData::setSync1));
    initialize(member("sSync2"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getSync2, &RawContactMetaData::setSync2));
    initialize(member("sSync3"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getSync3, &RawContactMetaData::setSync3));
    initialize(member("sSync4"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getSync4, &RawContactMetaData::setSync4));
    initialize(member("sPrimarySortKey"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getPrimarySortKey, &RawContactMetaData::setPrimarySortKey));
    initialize(member("sAlternativeSortKey"), std::make_unique<MetaXmlValueHolder<std::string, RawContactMetaData>>(this, &RawContactMetaData::getAlternativeSortKey, &RawContactMetaData::setAlternativeSortKey));
}

RawContactMetaData::~RawContactMetaData() = default;

} // namespace com_pavex_ruv::data_binding::contacts
