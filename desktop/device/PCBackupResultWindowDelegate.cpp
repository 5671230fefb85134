#include "PCBackupResultWindowDelegate.h"

#include <atomic>

namespace {

std::atomic<PCBackupResultWindowDelegate*> sharedDelegate{nullptr};

} // namespace

PCBackupResultWindowDelegate* PCBackupResultWindowDelegate::shared()
{
    return sharedDelegate.load();
}

void PCBackupResultWindowDelegate::setShared(PCBackupResultWindowDelegate* delegate)
{
    sharedDelegate.store(delegate);
}
