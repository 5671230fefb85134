#include "OBLYearEvent.h"

OBLYearEvent::~OBLYearEvent() = default;
