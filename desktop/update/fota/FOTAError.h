#pragma once
// Errors of the firmware engine: domain "FOTADomain" with the codes below.
#include "OBLError.h"

#include <QVariantMap>

class FOTAError
{
public:
    FOTAError() = delete;

    static inline const QString domain = QStringLiteral("FOTADomain");

    enum Code : int {
        NoError = 0,
        NoDevice = 1,
        NoUpdate = 2,
        NoFile = 3,
        NoEnoughStorage = 4,   // userInfo "STORAGESIZE": bytes needed (qint64)
        NoEnoughBattery = 5,   // userInfo "Battery": the level read, -1 when only "not good"
        NotTud = 6,
        ErrorRom = 7,
        ErrorNetwork = 8,
    };

    static OBLError errorWithCode(int code) { return OBLError(domain, code); }
    static OBLError errorWithCode(int code, const QVariantMap& userInfo) { return OBLError(domain, code, userInfo); }
};
