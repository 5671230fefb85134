// The content update's progress window: it runs while the flow runs, its
// Cancel stops the flow, and the flow's end closes it.
#include "DCLogCapture.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCMediaOperation.h"
#include "PCProgressWindowController.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString kUpdating = QStringLiteral("UPDATING_CONTENT");

class desktopMediaProgress : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        operation = std::make_shared<PCMediaOperation>();
    }
    void TearDown() override
    {
        operation.reset();
        OBLMainThread::runPending();
        OBLHomeTest::TearDown();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<PCMediaOperation> operation;
};

} // namespace

TEST_F(desktopMediaProgress, cancelInTheWindowStopsTheFlowAndClosesIt)
{
    const int openBefore = QVBaseWindowController::openModalWindowCount();
    operation->setIsCancel(true);
    bool ran = false;
    presenter->answerWindow(kUpdating, [&](QDialog& window) {
        ran = true;
        // The kit's progress window is what the operation shows.
        const auto controller = std::dynamic_pointer_cast<PCProgressWindowController>(operation->progressWindowController());
        if (!controller) {
            ADD_FAILURE() << "the content update's window is not the kit's progress window";
            return 0;
        }
        EXPECT_EQ(controller->titleField()->text(), OBLLocalization::localizedString(kUpdating, {}, QLatin1String("")));
        EXPECT_FALSE(controller->cancelButn()->isHidden());
        // The flow was started afresh, and the window counts as modal.
        EXPECT_TRUE(operation->isProcessing());
        EXPECT_FALSE(operation->isCancel());
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), openBefore + 1);

        bool closed = false;
        QObject::connect(&window, &QDialog::finished, [&] { closed = true; });
        std::thread worker([this] {
            while (!operation->isCancel())
                std::this_thread::yield();
            operation->breakProcessingThread();
        });
        controller->cancelButn()->click();
        worker.join();
        EXPECT_FALSE(operation->isProcessing());
        EXPECT_TRUE(closed);
        return window.result();
    });
    operation->updateStarted();
    EXPECT_TRUE(ran);
    EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), openBefore);

    // The same window serves the next update; a flow that breaks on its own
    // thread ends the run.
    const auto first = operation->progressWindowController();
    bool finished = false;
    presenter->answerWindow(kUpdating, [&](QDialog& window) {
        QObject::connect(&window, &QDialog::finished, [&] { finished = true; });
        std::thread([this] { operation->breakProcessingThread(); }).join();
        OBLMainThread::runPending();
        return window.result();
    });
    operation->updateStarted();
    EXPECT_TRUE(finished);
    EXPECT_EQ(operation->progressWindowController(), first);
}

TEST_F(desktopMediaProgress, stopProgressForgetsTheLoadingViewAndStops)
{
    OBLUserDefaults::setObject(QStringLiteral("ProgressViewIsLoading"), true);
    operation->startProcessingThread();
    std::thread worker([this] {
        while (!operation->isCancel())
            std::this_thread::yield();
        operation->breakProcessingThread();
    });
    DCLogCapture log;
    EXPECT_TRUE(operation->stopProgress());
    worker.join();
    EXPECT_FALSE(OBLUserDefaults::contains(QStringLiteral("ProgressViewIsLoading")));
    EXPECT_EQ(log.count(QStringLiteral("in:PCMediaOperation method:delegate remove:ProgressViewIsLoading")), 1);
    EXPECT_FALSE(operation->isProcessing());
}
