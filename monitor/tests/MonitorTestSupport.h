#pragma once
// What the monitor's tests share: a temporary home with the fake adb
// (plugtest::PlugTestBase), Conduo's bundle with a catalogue of the
// monitor's cases, and the desktop application played by a copy of
// oblmonitor_fake_orbilo in the home (a path of the case's own, so that
// cases running side by side never see each other's).
#include "EmulatedPhoneRoad.h"

#include "libMTPLogLevel.h"

#include "OBLProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace monitortest {

using namespace std::chrono_literals;
using plugtest::eventually;

constexpr quint16 Maker = 0x2E17;
constexpr quint16 FotaFastboot = 0x7E0F;   // "Tud_Fastboot", supportFOTA
constexpr quint16 PlainFastboot = 0x7E1F;  // "Tud_Fastboot", no supportFOTA
constexpr quint16 LockedPhone = 0x7E03;    // "ScreenLocked"
constexpr quint16 AcmAdbOffPhone = 0x7E20; // "MTP" with ACM_ADB_OFF
constexpr quint16 AdbRoadPhone = 0x7E10;   // "MTP", no supportACM
constexpr quint16 NoFrontPhone = 0x0FF0;   // "Tud_Fastboot", supportFOTA

inline const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
    <version>monitor.1</version>
    <device pid="0x7E0F" vid="0x2E17"><model supportFOTA="yes" supportbackup="no" supportACM="no"/><mode name="Tud_Fastboot"/></device>
    <device pid="0x7E1F" vid="0x2E17"><model supportFOTA="no" supportbackup="no" supportACM="no"/><mode name="Tud_Fastboot"/></device>
    <device pid="0x7E03" vid="0x2E17"><model supportFOTA="yes" supportbackup="no" supportACM="no"/><mode name="ScreenLocked"/></device>
    <device pid="0x7E20" vid="0x2E17"><model supportFOTA="no" supportbackup="yes" supportACM="yes"/><mode name="MTP" ACM_ADB_OFF="YES"/></device>
    <device pid="0x7E10" vid="0x2E17"><model supportFOTA="no" supportbackup="yes" supportACM="no"/><mode name="MTP"/></device>
    <device pid="0x0FF0" vid="0x2E17"><model supportFOTA="yes" supportbackup="no" supportACM="no"/><mode name="Tud_Fastboot"/></device>
</zeltosupportdevice>
)";

class MonitorTestBase : public plugtest::PlugTestBase
{
protected:
    void SetUp() override
    {
        PlugTestBase::SetUp();
        makeBundle();
        orbilo = homePath() + QStringLiteral("/bin/orbilo");
        orbiloLog = homePath() + QStringLiteral("/orbilo.log");
        QDir().mkpath(QFileInfo(orbilo).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(OBLMONITOR_FAKE_ORBILO), orbilo));
        qputenv("OBLMONITOR_ORBILO", orbilo.toUtf8());
        qputenv("OBLMONITOR_FAKE_ORBILO_LOG", orbiloLog.toUtf8());
    }
    void TearDown() override
    {
        OBLProcesses::terminateAll(orbilo, 5s);
        qunsetenv("OBLMONITOR_ORBILO");
        qunsetenv("OBLMONITOR_FAKE_ORBILO_LOG");
        setConduoBundleFolder(QString());
        PlugTestBase::TearDown();
    }

    // Conduo's information list (the maker's vendor id) and the catalogue.
    void makeBundle()
    {
        const QDir built(conduoBundleFolder());
        const QString bundle = homePath() + QStringLiteral("/Conduo");
        QDir().mkpath(bundle + QStringLiteral("/Resources"));
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Info.json")), bundle + QStringLiteral("/Info.json")));
        QFile file(bundle + QStringLiteral("/Resources/device.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        file.close();
        setConduoBundleFolder(bundle);
    }

    // What the fake desktop applications noted ("started", "term").
    QStringList orbiloNotes() const
    {
        QFile file(orbiloLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The desktop application started by the test; ready once it said so.
    bool startOrbilo(QProcess& process, const QStringList& arguments = {})
    {
        process.start(orbilo, arguments);
        return process.waitForStarted(30000) && process.waitForReadyRead(30000);
    }

    QString orbilo;
    QString orbiloLog;
};

} // namespace monitortest
