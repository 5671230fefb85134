// A program's lock for its session: where it lies, and which process holds
// it (the desktop ends that one, so a process id the lock names must still
// run the program that took it).
#include "OBLSessionLock.h"
#include "OBLTemporaryHome.h"
#include "SleeperChild.h"

#include <QFileInfo>
#include <QSysInfo>

using sleepertest::Child;
using sleepertest::SleeperCopy;

namespace {

// The lock file with the process id it names replaced.
void nameProcess(const QString& lockPath, qint64 pid)
{
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    lines[0] = QByteArray::number(pid);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
}

} // namespace

TEST(foundationOBLSessionLock, liesInAUsableRuntimeFolderOrElseInAFolderOfTheStateNamingTheMachine)
{
    OBLTemporaryHome home;
    const QString runtime = home.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QString inState = home.path() + "/state/Prog/Prog-" + QSysInfo::machineHostName() + ".lock";
    struct Case
    {
        const char* name;
        QString runtime;
        QString state;
        QString lock;
    };
    const Case cases[] = {
        {"a runtime folder", runtime, home.path() + "/state", runtime + "/Prog.lock"},
        {"no runtime folder", {}, home.path() + "/state", inState},
        {"a runtime folder that is not there", home.path() + "/gone", home.path() + "/state", inState},
        {"a relative runtime folder", "run", home.path() + "/state", inState},
        {"a relative state folder", {}, "state",
         home.path() + "/.local/state/Prog/Prog-" + QSysInfo::machineHostName() + ".lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment;
        environment.insert("HOME", home.path());
        environment.insert("XDG_STATE_HOME", c.state);
        if (!c.runtime.isEmpty())
            environment.insert("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(OBLSessionLock::path("Prog", environment).toStdString(), c.lock.toStdString());
    }
}

TEST(foundationOBLSessionLock, itsHolderIsTheProgramThatTookItNeverAnEndedOneNorAnotherProgramWithItsProcessId)
{
    OBLTemporaryHome home;
    const QString name = QStringLiteral("obl-lock-test");
    const QString lock = OBLSessionLock::path(name);
    EXPECT_EQ(OBLSessionLock::holder(lock), -1);

    SleeperCopy sleeper;
    SleeperCopy otherProgram;
    Child taker;
    taker.start(sleeper.path(), {"--lock", name});
    EXPECT_EQ(OBLSessionLock::holder(lock), taker.processId());
    EXPECT_FALSE(OBLSessionLock(name).tryLock());

    // Killed, it leaves the file behind, naming a process that has gone.
    ::kill(pid_t(taker.processId()), SIGKILL);
    ASSERT_TRUE(taker.waitForFinished(60000));
    ASSERT_TRUE(QFileInfo::exists(lock));
    EXPECT_EQ(OBLSessionLock::holder(lock), -1);

    // Its process id, given to another program of ours, is not a holder;
    // a process of the program named in the lock is.
    Child other;
    other.start(otherProgram.path(), {});
    nameProcess(lock, other.processId());
    EXPECT_EQ(OBLSessionLock::holder(lock), -1);
    Child same;
    same.start(sleeper.path(), {});
    nameProcess(lock, same.processId());
    EXPECT_EQ(OBLSessionLock::holder(lock), same.processId());

    // A lock whose holder has gone is taken over.
    nameProcess(lock, taker.processId());
    OBLSessionLock next(name);
    EXPECT_TRUE(next.tryLock());
}
