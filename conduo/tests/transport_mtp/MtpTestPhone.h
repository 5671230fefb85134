#pragma once
// An MTP device connected to an in-memory MTP phone with an internal
// storage at /mnt/sdcard and a memory card at /mnt/sdcard2.
#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "USBScanner.h"

#include "DCError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mtptest {

struct MtpTestPhone
{
    std::shared_ptr<InMemoryMtpSession> session = std::make_shared<InMemoryMtpSession>();
    quint32 internal = 0;
    quint32 external = 0;
    std::shared_ptr<MTPDevice> device;
    QTemporaryDir host;

    explicit MtpTestPhone(bool withCard = true)
    {
        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
        internal = session->addStorage(3, QStringLiteral("/mnt##sdcard"));
        if (withCard)
            external = session->addStorage(4, QStringLiteral("\\mnt\\sdcard2"));
        device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
        static_cast<ADBDevice&>(*device).enableDevice(2.0);
    }

    bool connect()
    {
        OBLError error;
        return device->connect(&error) && !isErrorSet(error);
    }

    QString hostFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = host.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace mtptest
