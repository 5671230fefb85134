#include "data_binding/Calendar.h"

#include "data_binding/RecordMembers.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::calendar {

Calendar::Calendar() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSCalendar"))
{
    setRootName("PSCalendar");
    setXmlValueHolder(_EmptyXmlValue);
    // The accessors (ORBILO_CAL_ACCESSORS) only get and set the value of each name.
#define ORBILO_CALENDAR_ROW(Type, Name, xmlName) RecordMember::field<Type>(xmlName),
    static const RecordMembers members{ORBILO_CALENDAR_FIELDS(ORBILO_CALENDAR_ROW)};
#undef ORBILO_CALENDAR_ROW
    declareMembers(members);
}

Calendar::~Calendar() = default;

} // namespace com_pavex_ruv::data_binding::calendar
