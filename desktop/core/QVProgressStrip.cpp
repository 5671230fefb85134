#include "QVProgressStrip.h"

#include <atomic>

namespace {

// Constant-initialised, so that the strip's registration at load time finds
// it ready whatever the order of the library's static objects.
constinit std::atomic<QVProgressStrip*> currentStrip{nullptr};

} // namespace

QVProgressStrip* QVProgressStrip::shared()
{
    return currentStrip.load();
}

void QVProgressStrip::setShared(QVProgressStrip* strip)
{
    currentStrip.store(strip);
}
