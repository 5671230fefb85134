#include "QVDialogsDelegate.h"

#include "PCLogControl.h"

#include <atomic>

namespace {

// Constant-initialised, so that the kit's registration at load time finds it
// ready whatever the order of the library's static objects.
constinit std::atomic<QVDialogsDelegate*> currentDialogs{nullptr};
constinit std::atomic<bool> unansweredLogged{false};

} // namespace

QVDialogsDelegate* QVDialogsDelegate::shared()
{
    return currentDialogs.load();
}

void QVDialogsDelegate::setShared(QVDialogsDelegate* delegate)
{
    currentDialogs.store(delegate);
}

int QVDialogsDelegate::unanswered(const char* question)
{
    // Once: a tool without windows would otherwise log every box it skips.
    if (!unansweredLogged.exchange(true))
        PCLogControl::outputLogFormat(PCLogControl::levelWarning,
                                      "no dialog kit to ask the user (%s): answered as closed", question);
    return -1;
}
