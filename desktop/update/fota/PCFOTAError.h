#pragma once
// The firmware client's error codes and their display texts.
#include <QString>

class PCFOTAError
{
public:
    enum Code : int { NotEnoughDiskSpace = 4, LowBattery = 5 };

    // The text shown for the code; a generic text for codes without one.
    static QString errorTransferFromCode(int code);
};
