#pragma once
// How the older window's upgrade and repair assistants differ from the live
// ones they are made of: the same presenter and rows, other answers where
// the older window's own firmware windows always gave them. Data only.
#include "FOTAWindowRules.h"

namespace PCFirmwareWindowTraits {

const FOTAWindowTraits& upgrade();
const FOTAWindowTraits& repair();

} // namespace PCFirmwareWindowTraits
