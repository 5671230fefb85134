#include "QVSongInfoDialogs.h"

#include "OBLRegisteredSlot.h"

QVSongInfoDialogs* QVSongInfoDialogs::shared()
{
    return OBLRegisteredSlot<QVSongInfoDialogs*>::load();
}

void QVSongInfoDialogs::setShared(QVSongInfoDialogs* dialogs)
{
    OBLRegisteredSlot<QVSongInfoDialogs*>::store(dialogs);
}
