#pragma once
// What the ACM tunnel asks of its scanner.
#include <QString>

class AcmSocketDelegate
{
public:
    virtual ~AcmSocketDelegate() = default;

    // The last channel id given out for the phone, so that a new tunnel for
    // it goes on from there.
    virtual void _setSocketId(const QString& serialNumber, int sockedId) = 0;
    // Whether a phone is plugged in: only then is channel data forwarded.
    virtual bool _IsDeviceInOBL() = 0;
};
