#pragma once

#include "DCError.h"

#include <QString>

// How the transports' log lines write a flag and an error: as the device
// framework's logs always have, "YES"/"NO" and "(null)" for no error.
inline const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

inline QString errorOrNull(const OBLError& error)
{
    return isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)");
}
