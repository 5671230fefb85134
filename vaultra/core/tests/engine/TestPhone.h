#pragma once
// A FolderDevice whose availability and phone-UI version a test sets.
#include "FolderDevice.h"

class TestPhone : public FolderDevice
{
public:
    explicit TestPhone(const QString& uuid = QStringLiteral("PHONE-1"), const QString& version = QString())
    {
        setIdentity(uuid, QStringLiteral("ZELTO HX-1"), QStringLiteral("Test phone"));
        setDeviceVeldraVersion(version);
    }
    void setGone() { setAvailable(false); }
    void setVersion(const QString& version) { setDeviceVeldraVersion(version); }
};
