#include "zuza/locale/Date.h"

#include "zuza/base/Clock.h"

namespace zuza::locale {

Date::Date() : millis(base::currentTimeMillis()) {}

} // namespace zuza::locale
