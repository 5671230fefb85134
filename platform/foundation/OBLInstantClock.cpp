#include "OBLInstantClock.h"

#include <QDateTime>

OBLInstantClock::OBLInstantClock(const QDateTime& wallStart) : OBLManualClock(Mode::Instant, wallStart) {}

OBLInstantClock::OBLInstantClock() : OBLManualClock(Mode::Instant, QDateTime()) {}
