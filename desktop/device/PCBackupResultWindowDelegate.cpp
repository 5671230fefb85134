#include "PCBackupResultWindowDelegate.h"

#include "OBLRegisteredSlot.h"

PCBackupResultWindowDelegate* PCBackupResultWindowDelegate::shared()
{
    return OBLRegisteredSlot<PCBackupResultWindowDelegate*>::load();
}

void PCBackupResultWindowDelegate::setShared(PCBackupResultWindowDelegate* delegate)
{
    OBLRegisteredSlot<PCBackupResultWindowDelegate*>::store(delegate);
}
