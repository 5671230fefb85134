#include "zuza/core/CancellationSignal.h"

namespace zuza::core {

namespace {

thread_local const CancellationSignal* boundSignal = nullptr;

} // namespace

const CancellationSignal* CancellationSignal::current()
{
    return boundSignal;
}

CancellationSignal::Binding::Binding(const CancellationSignal& signal) : previous(boundSignal)
{
    boundSignal = &signal;
}

CancellationSignal::Binding::~Binding()
{
    boundSignal = previous;
}

} // namespace zuza::core
