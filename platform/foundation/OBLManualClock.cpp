#include "OBLManualClock.h"

#include <QDateTime>

OBLManualClock::OBLManualClock(const QDateTime& wallStart) : OBLClock(Mode::Manual, wallStart) {}

OBLManualClock::OBLManualClock() : OBLClock(Mode::Manual, QDateTime()) {}
