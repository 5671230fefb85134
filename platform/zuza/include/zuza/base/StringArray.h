#pragma once
// An array of platform texts; new slots hold the empty text.
#include <zuza/base/Array.h>
#include <zuza/base/String.h>

namespace zuza::base {

using StringArray = Array<String>;

} // namespace zuza::base
