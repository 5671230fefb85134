#include "data_binding/CallLogRecord.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

CallLogRecord::CallLogRecord() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "CallLogRecord"))
{
    declareChildren();
}

CallLogRecord::CallLogRecord(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "CallLogRecord"));
    declareChildren();
}

CallLogRecord::~CallLogRecord() = default;

void CallLogRecord::declareChildren()
{
    setRootName("CallLogRecord");
    setXmlValueHolder(_EmptyXmlValue);
    initialize(member("_ID"), std::make_unique<MetaXmlValueHolder<long long, CallLogRecord>>(this, &CallLogRecord::get_ID, &CallLogRecord::set_ID));
    initialize(member("CachedName"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getCachedName, &CallLogRecord::setCachedName));
    initialize(member("CachedNumberLabel"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getCachedNumberLabel, &CallLogRecord::setCachedNumberLabel));
    initialize(member("CachedNumberType"), std::make_unique<MetaXmlValueHolder<int, CallLogRecord>>(this, &CallLogRecord::getCachedNumberType, &CallLogRecord::setCachedNumberType));
    initialize(member("Date"), std::make_unique<MetaXmlValueHolder<long long, CallLogRecord>>(this, &CallLogRecord::getDate, &CallLogRecord::setDate));
    initialize(member("DurationInSec"), std::make_unique<MetaXmlValueHolder<long long, CallLogRecord>>(this, &CallLogRecord::getDurationInSec, &CallLogRecord::setDurationInSec));
    initialize(member("IsRead"), std::make_unique<MetaXmlValueHolder<bool, CallLogRecord>>(this, &CallLogRecord::getIsRead, &CallLogRecord::setIsRead));
    initialize(member("IsNew"), std::make_unique<MetaXmlValueHolder<bool, CallLogRecord>>(this, &CallLogRecord::getIsNew, &CallLogRecord::setIsNew));
    initialize(member("Number"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getNumber, &CallLogRecord::setNumber));
    initialize(member("Type"), std::make_unique<MetaXmlValueHolder<int, CallLogRecord>>(this, &CallLogRecord::getType, &CallLogRecord::setType));
    markAllSimpleChildrenEmpty();
    initialize(member("Name"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getName, &CallLogRecord::setName));
    initialize(member("CityID"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getCityID, &CallLogRecord::setCityID));
    initialize(member("PhoneType"), std::make_unique<MetaXmlValueHolder<std::string, CallLogRecord>>(this, &CallLogRecord::getPhoneType, &CallLogRecord::setPhoneType));
}

} // namespace com_pavex_ruv::data_binding
