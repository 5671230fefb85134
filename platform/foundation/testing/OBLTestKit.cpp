#include "OBLTestKit.h"

#include "OBLMainThread.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace {

void (*caseStartHook)() = nullptr;

class CaseReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        if (caseStartHook)
            caseStartHook();
    }
    void OnTestEnd(const testing::TestInfo&) override { OBLTestKit::resetBetweenCases(); }
};

} // namespace

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer's reports to ignore, for the test programs, which are
// the ones built with it; each is about Qt alone, which is built without it.
extern "C" const char* __tsan_default_suppressions()
{
    return
        // A contended QReadWriteLock takes its waiting state from a lock-free
        // list of Qt's, handed between threads by atomics the checker cannot see.
        "race:QReadWriteLock::\n";
}
#endif

int OBLTestKit::runAllTests()
{
    // With TZ unset the C library sets its time zone up again on every
    // local-time call (settings files are dated in local time), freeing and
    // copying its name under a lock the thread sanitizer cannot see. Named as
    // ":/etc/localtime", which is what an unset TZ means, it is set up once.
    // Tests that need another zone set TZ themselves.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // The programs log only warnings and errors unless asked: a test that
    // reads what a program (or the code under test) logs on its way asks for
    // every line, for itself and for the programs it starts.
    if (qEnvironmentVariableIsEmpty("ORBILO_LOG_LEVEL"))
        qputenv("ORBILO_LOG_LEVEL", "debug");
    testing::UnitTest::GetInstance()->listeners().Append(new CaseReset); // GoogleTest owns listeners
    return RUN_ALL_TESTS();
}

void OBLTestKit::resetBetweenCases()
{
    OBLMainThread::beginQuit();
    OBLSingletons::destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OBLMainThread::resetAfterQuit();
}

void OBLTestKit::setCaseStartHook(void (*hook)())
{
    caseStartHook = hook;
}
