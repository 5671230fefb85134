#pragma once
// The vendor command as one PTP exchange over libusb, on the device at a
// bus and device number: GetDeviceInfo (nothing more is sent when the
// operation is not listed), OpenSession, the command with its data phase,
// CloseSession. Only real hardware runs it; the containers it sends and
// reads are MtpContainer's pure functions, which tests check.
#include <QByteArray>
#include <QString>

namespace LibusbVendorExchange {

struct Result
{
    // The phone's response to the command; 0x2005 when it does not list it.
    quint16 response = 0;
    // Whether the command went out.
    bool sent = false;
    QString error;
};

Result run(quint32 bus, quint8 devnum, quint16 code, quint32 p1, const QByteArray& dataPhase);

} // namespace LibusbVendorExchange
