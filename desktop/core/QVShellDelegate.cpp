#include "QVShellDelegate.h"

#include "OBLRegisteredSlot.h"

QVShellDelegate* QVShellDelegate::shared()
{
    return OBLRegisteredSlot<QVShellDelegate*>::load();
}

void QVShellDelegate::setShared(QVShellDelegate* delegate)
{
    OBLRegisteredSlot<QVShellDelegate*>::store(delegate);
}
