#pragma once
// Where the serial lines of a USB phone are: the device nodes of the
// cdc_acm ttys below the USB device at a location id.
#include <QStringList>
#include <QtGlobal>

class AcmLineFinder
{
public:
    virtual ~AcmLineFinder() = default;
    virtual QStringList acmLines(quint32 locationID) = 0;
};
