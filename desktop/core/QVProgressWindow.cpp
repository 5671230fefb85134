#include "QVProgressWindow.h"

#include "OBLRegisteredSlot.h"

std::shared_ptr<QVProgressWindow> QVProgressWindow::make(const QString& title, std::function<void()> cancel)
{
    const Maker maker = OBLRegisteredSlot<Maker>::load();
    return maker ? maker(title, std::move(cancel)) : nullptr;
}

void QVProgressWindow::setMaker(Maker maker)
{
    OBLRegisteredSlot<Maker>::store(maker);
}
