#pragma once
// The emulated phone road on umockdev's USB bus: a test bed for udev's view
// of the bus, Conduo's bundle with the catalogue enciphered by openssl,
// phones plugged and unplugged on bus 2. Programs using it run under
// umockdev-wrapper (and link umockdev); run alone, their cases are skipped.
#include "EmulatedPhoneRoad.h"
#include "libMTPLogLevel.h"

#include "Basilo.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <cstdlib>

namespace udevplugtest {

using namespace plugtest;

// The catalogue the cases read, as the product would deliver it enciphered.
inline const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>2024.7</version>
  <device pid="0x7E01" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="yes" supportACM="no"/>
    <mode name="UMS"/>
  </device>
  <device pid="0x7E04" vid="0x2E17">
    <model supportFOTA="no" supportbackup="yes" supportACM="yes"/>
    <mode name="UMS"/>
  </device>
  <device pid="0x7E10" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="yes" supportACM="no"/>
    <mode name="MTP"/>
  </device>
  <device pid="0x7E11" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="yes" supportACM="no"/>
    <mode name="MTP" connectPort="yes"/>
  </device>
  <device pid="0x7E12" vid="0x2E17">
    <model supportFOTA="no" supportbackup="yes" supportACM="yes"/>
    <mode name="MTP"/>
  </device>
  <device pid="0x7E13" vid="0x2E17">
    <model supportFOTA="no" supportbackup="yes" supportACM="no"/>
    <mode name="MTP" ACM_ADB_OFF="yes"/>
  </device>
  <device pid="0x7E14" vid="0x2E17">
    <model supportFOTA="no" supportbackup="no" supportACM="no"/>
    <mode name="ScreenLocked"/>
  </device>
  <device pid="0x7E0F" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="no" supportACM="no"/>
    <mode name="Tud_Fastboot"/>
  </device>
</zeltosupportdevice>
)";

inline bool underUmockdev()
{
    static const bool mocked = QByteArray(std::getenv("LD_PRELOAD")).contains("umockdev-preload");
    return mocked;
}

class UdevPhoneRoadTest : public PlugTestBase
{
protected:
    void SetUp() override
    {
        if (!underUmockdev())
            GTEST_SKIP() << "runs under umockdev-wrapper";
        PlugTestBase::SetUp();
        // The mocked bus is this process's: the phone's programs run plain.
        qunsetenv("LD_PRELOAD");
        testbed = umockdev_testbed_new();
        makeBundle();
    }
    void TearDown() override
    {
        if (testbed)
            g_object_unref(testbed);
        setConduoBundleFolder(QString());
        PlugTestBase::TearDown();
    }

    // Conduo's bundle with its information list and packages, and the
    // catalogue enciphered by openssl from the space-filled text.
    void makeBundle()
    {
        const QDir built(conduoBundleFolder());
        const QString bundle = homePath() + QStringLiteral("/Conduo");
        QDir().mkpath(bundle + QStringLiteral("/Resources"));
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Info.json")), bundle + QStringLiteral("/Info.json")));
        const QDir resources(built.filePath(QStringLiteral("Resources")));
        for (const QString& name : resources.entryList({QStringLiteral("*.apk"), QStringLiteral("*.plist")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(resources.filePath(name), bundle + QStringLiteral("/Resources/") + name));
        QByteArray padded = catalogue;
        while (padded.size() % 16)
            padded.append(' ');
        const QString plain = homePath() + QStringLiteral("/device-plain.xml");
        QFile plainFile(plain);
        ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
        plainFile.write(padded);
        plainFile.close();
        const QByteArray key = Basilo::keyList().toUtf8().left(32).leftJustified(32, '\0');
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"enc", "-aes-256-ecb", "-nopad", "-K", QString::fromLatin1(key.toHex()),
                                                  "-in", plain, "-out", bundle + "/Resources/device.xml"});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        setConduoBundleFolder(bundle);
    }

    // A phone on bus 2 at the port path ("1.4": 2-1.4), with a cdc_acm line
    // ("/dev/ttyACMn") below it when one is named. udev announces it. Its
    // device number on the bus is devnumOf(ports).
    QString plug(const QString& ports, quint16 pid, const QString& serial, const QString& acmLine = {})
    {
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_add_from_string(testbed, plugRecord(ports, pid, serial, acmLine).toUtf8().constData(),
                                                     &error))
            << (error ? error->message : "");
        if (error)
            g_error_free(error);
        return QStringLiteral("/sys") + devicePath(ports);
    }
    // The phone's udev records as umockdev reads them (also from a file, for
    // umockdev-run).
    static QString plugRecord(const QString& ports, quint16 pid, const QString& serial, const QString& acmLine = {})
    {
        const QString name = QStringLiteral("2-") + ports;
        const QString device = devicePath(ports);
        QString record;
        if (!acmLine.isEmpty()) {
            const QString tty = acmLine.mid(5);
            const QString interface = device + '/' + name + QStringLiteral(":1.0");
            record += QStringLiteral("P: %1/tty/%2\nN: %2\nE: DEVNAME=%3\nE: SUBSYSTEM=tty\nE: MAJOR=166\nE: MINOR=%4\n"
                                     "A: dev=166:%4\n\n")
                          .arg(interface, tty, acmLine, tty.right(1));
            record += QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=cdc_acm\n"
                                     "L: driver=../../../../../../bus/usb/drivers/cdc_acm\nA: bInterfaceClass=02\n\n")
                          .arg(interface);
        }
        record += QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/002/0%2\n"
                                 "A: idVendor=%3\nA: idProduct=%4\nA: serial=%5\nA: busnum=2\nA: devnum=%2\n")
                      .arg(device)
                      .arg(devnumOf(ports))
                      .arg(Maker, 4, 16, QLatin1Char('0'))
                      .arg(pid, 4, 16, QLatin1Char('0'))
                      .arg(serial);
        return record;
    }
    static QString devicePath(const QString& ports)
    {
        return QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb2/2-") + ports;
    }
    static int devnumOf(const QString& ports) { return 10 + int(ports.size()); }
    void unplug(const QString& syspath)
    {
        const QByteArray path = syspath.toUtf8();
        umockdev_testbed_uevent(testbed, path.constData(), "remove");
        umockdev_testbed_remove_device(testbed, path.constData());
    }

    UMockdevTestbed* testbed = nullptr;
};

} // namespace udevplugtest
