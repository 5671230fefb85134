#pragma once
// PTP-over-USB containers (little-endian), built and read without any I/O,
// for the vendor command the MTP transport sends outside libmtp.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace MtpContainer {

enum Type : quint16 { Command = 1, Data = 2, Response = 3, Event = 4 };

constexpr quint16 opGetDeviceInfo = 0x1001;
constexpr quint16 opOpenSession = 0x1002;
constexpr quint16 opCloseSession = 0x1003;
constexpr quint16 vendorOperation = 0x96F0;
constexpr quint32 vendorParameter = 0x0000D601;
// The data phase announces this many bytes; the phone reads the mode from the first.
constexpr int vendorPayloadLength = 10;

struct Parsed
{
    quint16 type = 0;
    quint16 code = 0;
    quint32 transactionId = 0;
    QByteArray payload;
};

QByteArray command(quint16 code, quint32 transactionId, const QList<quint32>& parameters);
QByteArray data(quint16 code, quint32 transactionId, const QByteArray& payload);
// The vendor command's data payload: the mode byte, then zeros.
QByteArray vendorPayload(quint8 mode);
// One whole container from the front of bytes; nothing when it is short or malformed.
std::optional<Parsed> parse(const QByteArray& bytes);
// OperationsSupported of a DeviceInfo data payload; nothing when malformed.
std::optional<QList<quint16>> operationsSupported(const QByteArray& deviceInfo);

} // namespace MtpContainer
