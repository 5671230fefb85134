#include "QVMoviePlayerPort.h"

#include "QVQtMoviePlayerPort.h"

#include <mutex>

namespace {
std::mutex factoryLock;
QVMoviePlayerPort::Factory& factorySlot()
{
    static QVMoviePlayerPort::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<QVMoviePlayerPort> QVMoviePlayerPort::create()
{
    Factory factory;
    {
        const std::scoped_lock lock(factoryLock);
        factory = factorySlot();
    }
    if (factory)
        return factory();
    return std::make_unique<QVQtMoviePlayerPort>();
}

void QVMoviePlayerPort::setFactory(Factory factory)
{
    const std::scoped_lock lock(factoryLock);
    factorySlot() = std::move(factory);
}
