#include "AdbRunner.h"
#include "BackupDefaults.h"
#include "ChildProgram.h"
#include "OBLHomeWriters.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>


namespace {

using desktopOBLUserDefaults = OBLHomeTest;

QString fileText()
{
    QFile file(OBLUserDefaults::filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The other program of the settings file, run to its end. Started the way
// the thread sanitizer follows (posix_spawn, not QProcess).
QString runChild(const QStringList& arguments)
{
    ChildProgram child(QStringList{QStringLiteral(ORBILO_DEFAULTS_CHILD)} + arguments);
    EXPECT_TRUE(child.start());
    EXPECT_EQ(child.waitExit(std::chrono::minutes(2)), 0) << arguments.join(u' ').toStdString();
    return QString::fromUtf8(child.output()).trimmed();
}

// Holds the write thread at its next write until opened; tells when it is
// held, and on which thread. A temporary home that finishes the settings'
// writer before its folder goes opens it first.
class DiskGate
{
public:
    DiskGate()
    {
        // The settings' finish is added with their store: the gate's, added
        // after it, runs before it.
        OBLUserDefaults::filePath();
        OBLHomeWriters::add(&openCurrent);
        {
            std::scoped_lock lock(currentLock());
            current() = this;
        }
        OBLUserDefaults::setBeforeWriteHook([this] {
            std::unique_lock lock(m_lock);
            m_held = true;
            m_writer = std::this_thread::get_id();
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~DiskGate()
    {
        open();
        OBLUserDefaults::setBeforeWriteHook({});
        std::scoped_lock lock(currentLock());
        current() = nullptr;
    }
    DiskGate(const DiskGate&) = delete;
    DiskGate& operator=(const DiskGate&) = delete;

    bool waitHeld()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_held; });
    }
    std::thread::id writer()
    {
        std::scoped_lock lock(m_lock);
        return m_writer;
    }
    void open()
    {
        std::scoped_lock lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    static std::mutex& currentLock()
    {
        static std::mutex lock;
        return lock;
    }
    static DiskGate*& current()
    {
        static DiskGate* gate = nullptr;
        return gate;
    }
    static void openCurrent(const QString&)
    {
        std::scoped_lock lock(currentLock());
        if (current())
            current()->open();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
    std::thread::id m_writer;
};

} // namespace

TEST_F(desktopOBLUserDefaults, aValueSetIsReadBackWhileTheDiskIsHeld)
{
    DiskGate disk;
    OBLUserDefaults::setObject(QStringLiteral("first"), 1);
    ASSERT_TRUE(disk.waitHeld());
    // The write thread is inside its write; every call still answers.
    OBLUserDefaults::setObject(QStringLiteral("PC_SETTINGS_SHOWWIZARD"), false);
    OBLUserDefaults::setObject(QStringLiteral("gone"), QStringLiteral("soon"));
    OBLUserDefaults::removeObject(QStringLiteral("gone"));
    OBLUserDefaults::synchronize();
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("first")).toInt(), 1);
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("PC_SETTINGS_SHOWWIZARD")).toBool());
    EXPECT_TRUE(OBLUserDefaults::contains(QStringLiteral("PC_SETTINGS_SHOWWIZARD")));
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("gone")));
    EXPECT_FALSE(fileText().contains(QLatin1String("PC_SETTINGS_SHOWWIZARD")));
    EXPECT_NE(disk.writer(), std::this_thread::get_id());

    disk.open();
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    const QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("first")).toInt(), 1);
    EXPECT_EQ(file.value(QStringLiteral("PC_SETTINGS_SHOWWIZARD")).toString(), QStringLiteral("false"));
    EXPECT_FALSE(file.contains(QStringLiteral("gone")));
}

// The libraries below the desktop keep values of the same file (the adb
// state, the backup folder): each side reads what the other set at once,
// whether the write has reached the file or not.
TEST_F(desktopOBLUserDefaults, theLibrariesBelowReadTheSameValuesAtOnce)
{
    {
        DiskGate disk;
        OBLUserDefaults::setObject(QStringLiteral("AdbPathAos"), QStringLiteral("/opt/adb"));
        ASSERT_TRUE(disk.waitHeld());
        EXPECT_EQ(AdbRunner::readAdbState(QStringLiteral("AdbPathAos")).toString(), QStringLiteral("/opt/adb"));
        EXPECT_EQ(BackupDefaults::objectForKey(QStringLiteral("AdbPathAos")).toString(), QStringLiteral("/opt/adb"));
    }
    // Theirs are in the file when the call returns, as before.
    AdbRunner::initAdbState(QStringLiteral("AdbExecuting"), QStringLiteral("NO"));
    BackupDefaults::setObject(QStringLiteral("BackupPath"), QStringLiteral("/backups"));
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("AdbExecuting")).toString(), QStringLiteral("NO"));
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("BackupPath")).toString(), QStringLiteral("/backups"));
    const QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("AdbExecuting")).toString(), QStringLiteral("NO"));
    EXPECT_EQ(file.value(QStringLiteral("BackupPath")).toString(), QStringLiteral("/backups"));
    BackupDefaults::removeObject(QStringLiteral("BackupPath"));
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("BackupPath")));
}

// A test's temporary home that goes while a change is still on its way to
// its settings file (a fixture that holds the home, not OBLHomeTest, removes
// it before the shared objects are reset) leaves nothing behind.
TEST_F(desktopOBLUserDefaults, aTemporaryHomeRemovedWhileAWriteIsOnItsWayLeavesNothingBehind)
{
    std::optional<OBLTemporaryHome> inner(std::in_place);
    const QString innerPath = inner->path();
    DiskGate disk;
    OBLUserDefaults::setObject(QStringLiteral("late"), 1);
    ASSERT_TRUE(disk.waitHeld());
    inner.reset();
    // The change gets to the disk now if it has not yet.
    disk.open();
    EXPECT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_FALSE(QFileInfo::exists(innerPath));
    QDir(innerPath).removeRecursively();
}

TEST_F(desktopOBLUserDefaults, anotherProgramsChangesAreSeenAfterTheirEvent)
{
    OBLUserDefaults::setObject(QStringLiteral("mine"), QStringLiteral("kept"));
    OBLUserDefaults::setObject(QStringLiteral("theirs"), QStringLiteral("before"));
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());

    struct Case
    {
        const char* name;
        QStringList arguments;
        QVariant expected;
    };
    const Case cases[] = {
        {"a changed key", {QStringLiteral("set"), QStringLiteral("theirs"), QStringLiteral("after")},
         QStringLiteral("after")},
        {"a new key", {QStringLiteral("set"), QStringLiteral("new"), QStringLiteral("one")}, QStringLiteral("one")},
        {"a removed key", {QStringLiteral("remove"), QStringLiteral("theirs")}, QVariant()},
        // As the USB monitor writes the adb state.
        {"the monitor's key", {QStringLiteral("set-adb-state"), QStringLiteral("AdbExecuting"), QStringLiteral("NO")},
         QStringLiteral("NO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 seen = OBLUserDefaults::outsideChanges();
        runChild(c.arguments);
        ASSERT_TRUE(OBLUserDefaults::waitForOutsideChange(seen));
        EXPECT_EQ(OBLUserDefaults::objectForKey(c.arguments.value(1)), c.expected);
        // Its write kept this program's keys, and this program kept them too.
        EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("mine")).toString(), QStringLiteral("kept"));
    }
    const QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("mine")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(file.value(QStringLiteral("new")).toString(), QStringLiteral("one"));
}

TEST_F(desktopOBLUserDefaults, otherProgramsReadWhatWasSetAndTheQuitWrites)
{
    // The USB monitor reads the program's kOpenOBL through the adb state store.
    OBLUserDefaults::setObject(QLatin1String(kOpenOBL), false);
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_EQ(runChild({QStringLiteral("read-adb-state"), QLatin1String(kOpenOBL)}), QStringLiteral("false"));
    OBLUserDefaults::setObject(QLatin1String(kOpenOBL), true);
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_EQ(runChild({QStringLiteral("read-adb-state"), QLatin1String(kOpenOBL)}), QStringLiteral("true"));

    // A program that sets a value and quits at once has written it.
    runChild({QStringLiteral("set"), QStringLiteral("setAtQuit"), QStringLiteral("yes")});
    const QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("setAtQuit")).toString(), QStringLiteral("yes"));
}

TEST_F(desktopOBLUserDefaults, aWriterKilledMidwayNeverLeavesHalfAFile)
{
    OBLUserDefaults::setObject(QStringLiteral("mine"), QStringLiteral("kept"));
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    // Killed after a different number of whole writes each time, so that the
    // kill lands at different points of the next one.
    for (int writes = 1; writes <= 4; ++writes) {
        SCOPED_TRACE(writes);
        ChildProgram child({QStringLiteral(ORBILO_DEFAULTS_CHILD), QStringLiteral("hammer")});
        ASSERT_TRUE(child.start());
        ASSERT_TRUE(child.waitForOutput("written " + QByteArray::number(writes - 1) + '\n', std::chrono::minutes(3)));
        child.kill();

        QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
        ASSERT_EQ(file.status(), QSettings::NoError);
        const QString big = file.value(QStringLiteral("big")).toString();
        ASSERT_EQ(big.size(), 200000);
        EXPECT_EQ(big.count(big.front()), big.size());
        EXPECT_GE(file.value(QStringLiteral("round")).toInt(), writes - 1);
        EXPECT_EQ(file.value(QStringLiteral("mine")).toString(), QStringLiteral("kept"));
    }
}
