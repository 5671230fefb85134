#pragma once
// The flash tests' ground: a temporary home, the fake adb's state folder
// (the fake adb and the fake fastboot as the tools in force) and
// transcripts written into it.
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "FlashRomManager.h"
#include "OBLTemporaryHome.h"

#include <QFile>
#include "OBLUserDefaults.h"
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
        OBLUserDefaults::setObject(FlashRomManager::fastbootPathKey, QStringLiteral(FAKE_FASTBOOT_PROGRAM));
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey,
                                QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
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

#include "Basilo.h"
#include "FlashRomEnvironment.h"
#include "FOTAStepDelegates.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <minizip/zip.h>

#include <mutex>
#include <vector>

// The registry, download and report sides of a flash step as the fake
// adb's state folder shows the phone: the mode from its device file, the
// rest as the test sets it.
class FlashWorld : public FlashRomEnvironment
{
public:
    FlashWorld(std::string stateFolder, QString serial)
        : m_state(std::move(stateFolder)), serial(std::move(serial)), key(this->serial)
    {
    }

    int getOsModeType() override
    {
        QFile file(QString::fromStdString(m_state) + QStringLiteral("/devices/") + serial);
        if (!file.open(QIODevice::ReadOnly))
            return WQDeviceManager::ModeNone;
        const QByteArray text = file.readAll();
        if (text.contains("mode=tud"))
            return WQDeviceManager::ModeTud;
        if (text.contains("mode=fastboot"))
            return WQDeviceManager::ModeFastboot;
        return WQDeviceManager::ModeNormal;
    }
    QString currentSerialNumber() override { return connected ? key : QString(); }
    PCDevicePtr getPCDevice(const QString&) override { return device; }
    WSZeltoCheckInPtr getCheckinDataForDevice(const QString&, bool) override
    {
        auto data = std::make_shared<WSZeltoCheckIn>();
        data->setCheckIn_cid(cid);
        data->setCheckIn_mid(mid);
        return data;
    }
    QString getBootloaderVersionForDevice(const QString&) override { return bootloader; }
    int getStatusForDevice(const QString&) override
    {
        const std::scoped_lock lock(m_lock);
        return m_statuses.isEmpty() ? 4 : m_statuses.last();
    }
    void setStatus(int status, const QString&) override
    {
        const std::scoped_lock lock(m_lock);
        m_statuses.append(status);
    }
    void recordFlashedVersion(const QString&) override
    {
        const std::scoped_lock lock(m_lock);
        m_statusesWhenVersionRecorded = m_statuses;
        ++m_versionRecords;
    }
    // The statuses set before the flashed version was recorded, and how
    // often it was.
    QList<int> statusesWhenVersionRecorded() const
    {
        const std::scoped_lock lock(m_lock);
        return m_statusesWhenVersionRecorded;
    }
    int versionRecords() const
    {
        const std::scoped_lock lock(m_lock);
        return m_versionRecords;
    }
    QString getDownloadPathForDevice(const QString&) override { return packagePath; }
    bool deleteDownloadRomForDevice(const QString&, bool) override
    {
        packageDeleted = true;
        return true;
    }
    void report(const QString&, bool, const QString& status, int tag1, const WSZeltoCheckInPtr& data) override
    {
        const std::scoped_lock lock(m_lock);
        m_reports.append(status + QLatin1Char('/') + QString::number(tag1)
                         + (data ? QStringLiteral("/data") : QString()));
    }
    bool isUpdateMode() override { return true; }

    QList<int> statuses() const
    {
        const std::scoped_lock lock(m_lock);
        return m_statuses;
    }
    QStringList reports() const
    {
        const std::scoped_lock lock(m_lock);
        return m_reports;
    }

private:
    std::string m_state;

public:
    QString serial;
    QString key;
    bool connected = true;
    PCDevicePtr device;
    QString cid = QStringLiteral("ZELTO001");
    QString mid = QStringLiteral("PX1000");
    QString bootloader = QStringLiteral("1.0.1");
    QString packagePath;
    bool packageDeleted = false;

private:
    mutable std::mutex m_lock;
    QList<int> m_statuses;
    QList<int> m_statusesWhenVersionRecorded;
    int m_versionRecords = 0;
    QStringList m_reports;
};

class RecordingFlashDelegate : public FOTAFlashDelegate
{
public:
    void updateFlashProgress(int percent, const QString&) override
    {
        const std::scoped_lock lock(m_lock);
        m_progress.append(percent);
    }
    bool canGoOnWithoutOtherProcess(const QString&) override { return goOn; }
    bool canGoOnWithError(const QString&, int code) override
    {
        const std::scoped_lock lock(m_lock);
        m_errors.append(code);
        return false;
    }
    QList<int> progress() const
    {
        const std::scoped_lock lock(m_lock);
        return m_progress;
    }
    QList<int> errors() const
    {
        const std::scoped_lock lock(m_lock);
        return m_errors;
    }
    bool goOn = true;

private:
    mutable std::mutex m_lock;
    QList<int> m_progress;
    QList<int> m_errors;
};

struct ZipEntry
{
    QByteArray name;
    QByteArray content;
};

inline QByteArray zipBytes(const QList<ZipEntry>& entries, const QString& scratch)
{
    const QByteArray path = QFile::encodeName(scratch);
    zipFile archive = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(archive, entry.content.constData(), unsigned(entry.content.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    QFile file(scratch);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(scratch);
    return bytes;
}

// A firmware package: a zip holding the full image (a zip with the
// android-info text) and, when given, a partial image.
inline QString writePackage(const QString& folder, const QByteArray& fullInfo, const QByteArray& partialInfo = {},
                            bool withFull = true)
{
    QList<ZipEntry> outer;
    if (withFull)
        outer.append({"rom/full_image.zip", zipBytes({{"android-info.txt", fullInfo}, {"system.img", "sys"}},
                                                     folder + "/scratch.zip")});
    if (!partialInfo.isEmpty())
        outer.append(
            {"rom/Signed_Pelbrik.zip", zipBytes({{"android-info.txt", partialInfo}}, folder + "/scratch.zip")});
    const QString path = folder + QStringLiteral("/package.zip");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(zipBytes(outer, folder + "/scratch.zip"));
    return path;
}

// A serial whose registry key names a plain file (the key's stored text
// names the unzip folder).
inline QString flashSerial()
{
    for (int number = 1; number < 100; ++number) {
        const QString serial = QStringLiteral("FLASH%1").arg(number, 2, 10, QLatin1Char('0'));
        const QString text = WQDeviceManager::keyText(Basilo::encodeString(serial));
        bool plain = !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..");
        for (const QChar c : text)
            plain = plain && c.unicode() != 0 && !c.isSurrogate() && c != QLatin1Char('/');
        if (plain && Basilo::encodeString(Basilo::encodeString(serial)) == serial)
            return serial;
    }
    return {};
}
