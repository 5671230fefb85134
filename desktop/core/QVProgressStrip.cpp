#include "QVProgressStrip.h"

#include "OBLRegisteredSlot.h"

QVProgressStrip* QVProgressStrip::shared()
{
    return OBLRegisteredSlot<QVProgressStrip*>::load();
}

void QVProgressStrip::setShared(QVProgressStrip* strip)
{
    OBLRegisteredSlot<QVProgressStrip*>::store(strip);
}
