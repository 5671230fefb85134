#include "QVProgressWindow.h"

#include <atomic>

namespace {

// Constant-initialised, so that the kit's registration at load time finds
// it ready whatever the order of the library's static objects.
constinit std::atomic<QVProgressWindow::Maker> currentMaker{nullptr};

} // namespace

std::shared_ptr<QVProgressWindow> QVProgressWindow::make(const QString& title, std::function<void()> cancel)
{
    const Maker maker = currentMaker.load();
    return maker ? maker(title, std::move(cancel)) : nullptr;
}

void QVProgressWindow::setMaker(Maker maker)
{
    currentMaker.store(maker);
}
