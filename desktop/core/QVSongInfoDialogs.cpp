#include "QVSongInfoDialogs.h"

#include <atomic>

namespace {

// Constant-initialised, so that the dialogs' registration at load time finds
// it ready whatever the order of the library's static objects.
constinit std::atomic<QVSongInfoDialogs*> currentDialogs{nullptr};

} // namespace

QVSongInfoDialogs* QVSongInfoDialogs::shared()
{
    return currentDialogs.load();
}

void QVSongInfoDialogs::setShared(QVSongInfoDialogs* dialogs)
{
    currentDialogs.store(dialogs);
}
