#include "OBLDayEvent.h"

OBLDayEvent::~OBLDayEvent() = default;
