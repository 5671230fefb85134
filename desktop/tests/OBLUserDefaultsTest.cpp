#include "ChildProgram.h"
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

// Holds the write thread at its next write until opened; tells when it
// is held.
class DiskGate
{
public:
    DiskGate()
    {
        OBLUserDefaults::setBeforeWriteHook([this] {
            std::unique_lock lock(m_lock);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~DiskGate()
    {
        open();
        OBLUserDefaults::setBeforeWriteHook({});
    }
    DiskGate(const DiskGate&) = delete;
    DiskGate& operator=(const DiskGate&) = delete;

    bool waitHeld()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_held; });
    }
    void open()
    {
        std::scoped_lock lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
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

    disk.open();
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    const QSettings file(OBLUserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("first")).toInt(), 1);
    EXPECT_EQ(file.value(QStringLiteral("PC_SETTINGS_SHOWWIZARD")).toString(), QStringLiteral("false"));
    EXPECT_FALSE(file.contains(QStringLiteral("gone")));
}

// A change on its way when the profile's home goes (a test's temporary home
// removed at its end) makes no folder there again.
TEST_F(desktopOBLUserDefaults, aChangeOnItsWayWhenItsHomeGoesMakesNoFolderAgain)
{
    DiskGate disk;
    OBLUserDefaults::setObject(QStringLiteral("late"), 1);
    ASSERT_TRUE(disk.waitHeld());
    const QString configFolder = QFileInfo(QFileInfo(OBLUserDefaults::filePath()).absolutePath()).absolutePath();
    const QString home = QFileInfo(configFolder).absolutePath();
    ASSERT_TRUE(QDir(home).removeRecursively());
    disk.open();
    ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    EXPECT_FALSE(QFileInfo::exists(home));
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
