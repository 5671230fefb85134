// Shared objects: made on first use, replaced by tests, destroyed last made
// first; and the test kit gives each case its own home, settings and objects.
#include "OBLClock.h"
#include "OBLManualClock.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::vector<QString> destroyed;

struct First
{
    int value = 1;
    ~First() { destroyed.push_back(QStringLiteral("first")); }
};

struct Second
{
    // Made after (and using) First.
    Second() : first(OBLSingleton<First>::instance()) {}
    ~Second() { destroyed.push_back(QStringLiteral("second")); }
    std::shared_ptr<First> first;
};

const char* const childVariable = "OBL_TEST_KIT_CHILD";

struct SharedQueue : OBLOperationQueue
{
    SharedQueue() : OBLOperationQueue(QStringLiteral("OBLsharedqueue")) {}
};

// This process's threads of that name.
int threadsNamed(const QString& name)
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            ++count;
    }
    return count;
}

} // namespace

// At the quit an operation's end may still be on its way to the main thread,
// holding its queue: the queue's worker, idle, must not outlive the quit.
TEST(foundationOBLSingleton, aSharedQueueHeldPastTheQuitHasNoThreadLeftAndRunsNothingMore)
{
    const auto late = OBLSingleton<SharedQueue>::instance();
    late->addOperation([] {});
    late->waitUntilAllOperationsAreFinished();
    ASSERT_EQ(threadsNamed(QStringLiteral("OBLsharedqueue")), 1); // idle, kept for the next operation

    OBLSingletons::destroyAll();
    EXPECT_EQ(threadsNamed(QStringLiteral("OBLsharedqueue")), 0);
    bool ran = false;
    const auto after = late->addOperation([&ran] { ran = true; });
    late->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(after->isFinished());
    EXPECT_FALSE(ran);
}

TEST(foundationOBLSingleton, madeOnFirstUseReplacedAndDestroyedLastMadeFirst)
{
    destroyed.clear();
    const auto first = OBLSingleton<First>::instance();
    EXPECT_EQ(OBLSingleton<First>::instance(), first);
    OBLSingleton<Second>::instance();

    auto twin = std::make_shared<First>();
    twin->value = 2;
    OBLSingleton<First>::replace(twin);
    EXPECT_EQ(OBLSingleton<First>::instance()->value, 2);

    OBLSingletons::destroyAll();
    // The double was put in last: it goes first, then Second, then (once the
    // test lets go of it) the original First.
    EXPECT_EQ(destroyed, std::vector<QString>{QStringLiteral("second")});
    twin.reset();
    EXPECT_EQ(destroyed, (std::vector<QString>{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_NE(OBLSingleton<First>::instance(), first);
    EXPECT_EQ(OBLSingleton<First>::instance()->value, 1);
}

// Run in a child program, in this order, by the test after them.
class foundationTestKitChild : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            GTEST_SKIP() << "run by foundationTestKit.casesSeeTheirOwnHomeSettingsAndObjects";
        OBLHomeTest::SetUp();
    }
    void record(const QString& line)
    {
        QFile file(qEnvironmentVariable(childVariable));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(line.toUtf8() + '\n');
    }
};

TEST_F(foundationTestKitChild, first)
{
    QSettings settings(QStringLiteral("Orbilo"), QStringLiteral("TestKit"));
    settings.setValue(QStringLiteral("case"), QStringLiteral("first"));
    settings.sync();
    record(QDir::homePath());
    record(settings.fileName());
    OBLSingleton<First>::instance()->value = 7;
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLManualClock>());
}

TEST_F(foundationTestKitChild, second)
{
    QSettings settings(QStringLiteral("Orbilo"), QStringLiteral("TestKit"));
    record(QDir::homePath());
    record(settings.fileName());
    record(settings.value(QStringLiteral("case"), QStringLiteral("none")).toString());
    record(QString::number(OBLSingleton<First>::instance()->value));
    record(dynamic_cast<OBLManualClock*>(OBLClock::current().get()) ? QStringLiteral("manual")
                                                                     : QStringLiteral("system"));
}

TEST(foundationTestKit, casesSeeTheirOwnHomeSettingsAndObjects)
{
    QTemporaryDir folder;
    const QString report = QDir(folder.path()).filePath(QStringLiteral("report"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), report);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=foundationTestKitChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    const QString& firstHome = lines[0];
    const QString& secondHome = lines[2];
    EXPECT_NE(firstHome, secondHome);
    EXPECT_NE(firstHome, QDir::homePath());
    EXPECT_TRUE(lines[1].startsWith(firstHome + QLatin1Char('/'))) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].startsWith(secondHome + QLatin1Char('/'))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("none"));   // the first case's setting stayed in its home
    EXPECT_EQ(lines[5], QStringLiteral("1"));      // a fresh shared object
    EXPECT_EQ(lines[6], QStringLiteral("system")); // the clock is the system's again
}
