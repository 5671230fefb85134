#include "QVDialogsDelegate.h"

#include "OBLRegisteredSlot.h"
#include "PCLogControl.h"

#include <atomic>

namespace {

constinit std::atomic<bool> unansweredLogged{false};

} // namespace

QVDialogsDelegate* QVDialogsDelegate::shared()
{
    return OBLRegisteredSlot<QVDialogsDelegate*>::load();
}

void QVDialogsDelegate::setShared(QVDialogsDelegate* delegate)
{
    OBLRegisteredSlot<QVDialogsDelegate*>::store(delegate);
}

int QVDialogsDelegate::unanswered(const char* question)
{
    // Once: a tool without windows would otherwise log every box it skips.
    if (!unansweredLogged.exchange(true))
        PCLogControl::outputLogFormat(PCLogControl::levelWarning,
                                      "no dialog kit to ask the user (%s): answered as closed", question);
    return -1;
}
