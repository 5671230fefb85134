#include "OBLMonthEvent.h"

OBLMonthEvent::~OBLMonthEvent() = default;
