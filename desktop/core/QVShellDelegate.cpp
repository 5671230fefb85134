#include "QVShellDelegate.h"

#include <atomic>

namespace {

// Constant-initialised, so that the shell's registration at load time finds
// it ready whatever the order of the library's static objects.
constinit std::atomic<QVShellDelegate*> currentShell{nullptr};

} // namespace

QVShellDelegate* QVShellDelegate::shared()
{
    return currentShell.load();
}

void QVShellDelegate::setShared(QVShellDelegate* delegate)
{
    currentShell.store(delegate);
}
