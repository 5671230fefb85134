#pragma once
// The emulated phone road that plug tests share, on a scripted bus or on
// umockdev's: a fake adb of the test's own in the preference store, a socket
// name of the test's own, emulated phone roots, and waits. Programs using it
// link fake_adb_testing.
#include "AdbRunner.h"

#include "FakeAdbHarness.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <dirent.h>
#include <unistd.h>

namespace plugtest {

using namespace std::chrono_literals;
using fakeadb_test::FakeAdbHarness;

constexpr quint16 Maker = 0x2E17;
constexpr quint16 UmsPhone = 0x7E01;  // "UMS"
constexpr quint16 BootPhone = 0x7E0F; // "Tud_Fastboot"

// The limit guards against a hang; it is not a measure of speed: one
// connection road under a sanitizer on a loaded machine has taken more than
// a minute.
template<class Predicate>
bool eventually(Predicate done, std::chrono::seconds limit = 300s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Whether a recorder of calls (calls() as texts) heard one starting so.
template<class Recorder>
bool heard(const Recorder& recorder, const QString& prefix)
{
    for (const QString& call : recorder.calls()) {
        if (call.startsWith(prefix))
            return true;
    }
    return false;
}

// Whether a tervane-host serving the socket name runs (any process of ours).
inline bool hostRunning(const std::string& socket)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry->d_name));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = cmdline.readAll().split('\0');
        found = found || (!words.isEmpty() && words[0].endsWith("tervane-host")
                          && words.contains(QByteArray::fromStdString(socket)));
    }
    ::closedir(proc);
    return found;
}

class PlugTestBase : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        adb.emplace();
        adb->exportEnvironment();
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(FakeAdbHarness::program()));
        socket = "plug-" + std::to_string(getpid());
    }
    void TearDown() override
    {
        adb.reset();
        AdbRunner::setDeviceRuv(false);
        OBLHomeTest::TearDown();
    }

    // A phone whose service reports the version given; installed: the
    // Android application's version when it is on the phone already.
    std::string phoneRoot(const std::string& name, const char* version = "1.9.0.0", const char* installed = nullptr,
                          const char* certificate = nullptr)
    {
        const std::string root = adb->makePhoneRoot(name, {{"ro.product.model", "Zelto Z5"}});
        QDir().mkpath(QString::fromStdString(root + "/data/system"));
        QFile packages(QString::fromStdString(root + "/data/system/packages.prop"));
        EXPECT_TRUE(packages.open(QIODevice::WriteOnly));
        packages.write(QByteArray("RuvZeltoSync.versionName=") + version + "\n");
        if (installed)
            packages.write(QByteArray("com.pavex.android.zelto.sync.versionName=") + installed + "\n");
        if (certificate)
            packages.write(QByteArray("com.pavex.android.zelto.sync.certificate=") + certificate + "\n");
        return root;
    }

    std::optional<FakeAdbHarness> adb;
    std::string socket;
};

} // namespace plugtest
