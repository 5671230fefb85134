#include "data_binding/Calendar.h"

#include "data_binding/MetaXmlValueHolder.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::calendar {

Calendar::Calendar() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSCalendar"))
{
    using Self = Calendar;
    setRootName("PSCalendar");
    setXmlValueHolder(_EmptyXmlValue);
#define ORBILO_CALENDAR_REGISTER(Type, Name, xmlName)                                                     \
    initialize(member(xmlName),                                                                            \
               std::make_unique<MetaXmlValueHolder<Type, Self>>(this, &Self::get##Name, &Self::set##Name));
    ORBILO_CALENDAR_FIELDS(ORBILO_CALENDAR_REGISTER)
#undef ORBILO_CALENDAR_REGISTER
}

Calendar::~Calendar() = default;

} // namespace com_pavex_ruv::data_binding::calendar
