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

int OBLTestKit::runAllTests()
{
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
