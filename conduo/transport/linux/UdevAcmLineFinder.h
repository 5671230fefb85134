#pragma once
// The cdc_acm ttys of a USB device from udev: "tty" devices whose USB
// interface is bound to cdc_acm and whose USB device sits at the location
// id (bus number << 24, then the port path as nibbles: "2-1.4" -> 0x02140000).
#include "AcmLineFinder.h"

#include <QString>

class UdevAcmLineFinder : public AcmLineFinder
{
public:
    QStringList acmLines(quint32 locationID) override;

    // The location id of a USB device by its bus number and sysfs name
    // ("2-1.4"); 0 when the name is not a port path.
    static quint32 locationIDOf(int busnum, const QString& sysname);
};
