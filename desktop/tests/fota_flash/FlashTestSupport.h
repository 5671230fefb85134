#pragma once
// The flash tests' ground: a temporary home, the fake adb's state folder
// (the fake adb and the fake fastboot as the tools in force) and
// transcripts written into it.
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "FlashRomManager.h"
#include "OBLTemporaryHome.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <optional>

class FlashToolTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_adb.emplace();
        m_adb->exportEnvironment();
        ::setenv("FAKE_FASTBOOT_TIME_SCALE", "1", 1);
        QSettings().setValue(FlashRomManager::fastbootPathKey, QStringLiteral(FAKE_FASTBOOT_PROGRAM));
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
    }
    void TearDown() override
    {
        m_adb.reset();
        OBLHomeTest::TearDown();
    }

    fakeadb_test::FakeAdbHarness& adb() { return *m_adb; }
    QString state() const { return QString::fromStdString(m_adb->stateFolder()); }

    // A file of the state folder with these lines.
    QString writeFile(const QString& name, const QByteArray& text)
    {
        const QString path = state() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // A phone in its bootloader with the device file's extra keys.
    void plugBootloader(const std::string& serial, const std::string& mode,
                        std::map<std::string, std::string> extra = {})
    {
        extra["mode"] = mode;
        m_adb->plug(serial, m_adb->folder() + "/root-" + serial, "flash_phone", "device", extra);
    }

    QByteArray fastbootLog() const
    {
        QFile file(state() + QStringLiteral("/fastboot.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    std::optional<fakeadb_test::FakeAdbHarness> m_adb;
};
