#include "PIMUtils.h"

#include <zuza/base/String.h>
#include <zuza/locale/GregorianCalendar.h>
#include <zuza/locale/TimeZone.h>

namespace com_pavex_ruv {

std::string PIMUtils::getCurrentTime()
{
    using zuza::locale::GregorianCalendar;
    const zuza::locale::TimeZone zone = zuza::locale::TimeZone::getTimeZone("GMT");
    const GregorianCalendar calendar = GregorianCalendar::getInstance(zone);
    return zuza::base::String::format("%d-%02d-%02d %02d:%02d:%02d", calendar.get(GregorianCalendar::YEAR),
                                      calendar.get(GregorianCalendar::MONTH) + 1,
                                      calendar.get(GregorianCalendar::DAY_OF_MONTH),
                                      calendar.get(GregorianCalendar::HOUR_OF_DAY),
                                      calendar.get(GregorianCalendar::MINUTE), calendar.get(GregorianCalendar::SECOND))
        .string();
}

} // namespace com_pavex_ruv
