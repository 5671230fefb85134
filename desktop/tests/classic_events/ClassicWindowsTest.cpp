// The older window's update reminder and progress strip on their own.
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCProgressBarWindowController.h"
#include "PCStdButton.h"
#include "PCUpdateMessageWindowController.h"
#include "QVBaseWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

const QString kReminderKey = QStringLiteral("PCUpdateMessageWindowController");

std::shared_ptr<OBLScriptedPresenter> scripted()
{
    return std::dynamic_pointer_cast<OBLScriptedPresenter>(OBLPresenter::shared());
}

TEST(UpdateReminder, styleBitsPickTheButtonsAndUpdateSitsLeftOfRemind)
{
    struct Case
    {
        qint64 style;
        bool update;
        bool remind;
    };
    for (const Case& row : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        PCUpdateMessageWindowController reminder(kReminderKey, QStringLiteral("Update"), row.style,
                                                 QStringLiteral("A new version"));
        bool checked = false;
        scripted()->answerWindow(kReminderKey, [&](QDialog&) {
            EXPECT_EQ(reminder.okButn()->isVisibleTo(reminder.okButn()->parentWidget()), row.update) << row.style;
            EXPECT_EQ(reminder.cancelButn()->isVisibleTo(reminder.cancelButn()->parentWidget()), row.remind)
                << row.style;
            EXPECT_EQ(reminder.okButn()->geometry().right() + 1 + 20, reminder.cancelButn()->geometry().x());
            EXPECT_EQ(reminder.messageField()->text(), QStringLiteral("A new version"));
            EXPECT_EQ(reminder.messageTitleField()->text(), QStringLiteral("Update"));
            checked = true;
            return 0;
        });
        reminder.runModal();
        EXPECT_TRUE(checked);
    }
}

TEST(UpdateReminder, answersTheButtonPressedAndLeavesTheModalCountAsItWas)
{
    const int before = QVBaseWindowController::openModalWindowCount();
    for (const bool update : {true, false}) {
        PCUpdateMessageWindowController reminder(kReminderKey, QStringLiteral("Update"), 3, QStringLiteral("m"));
        int countWhileShown = -1;
        scripted()->answerWindow(kReminderKey, [&](QDialog& window) {
            countWhileShown = QVBaseWindowController::openModalWindowCount();
            (update ? reminder.okButn() : reminder.cancelButn())->click();
            return window.result();
        });
        EXPECT_EQ(reminder.runModal(), update ? 1 : 0);
        EXPECT_EQ(countWhileShown, before + 1);
        EXPECT_EQ(QVBaseWindowController::openModalWindowCount(), before);
    }
}

class RecordingStop : public PCProgressWindowControllerDeleagte
{
public:
    bool answersStopProgress() const override { return answers; }
    void stopProgress(PCProgressBarWindowController* sender) override
    {
        stopped.set_value({sender, QThread::currentThread() != qApp->thread()});
    }
    bool answers = true;
    std::promise<std::pair<PCProgressBarWindowController*, bool>> stopped;
};

TEST(ProgressStrip, stopAsksTheDelegateOnTheStopQueueOnly)
{
    OBLOperationQueue queue(QStringLiteral("stop"));
    PCProgressBarWindowController strip;
    strip.setStopQueue(&queue);
    strip.window();
    // No delegate, and one that does not answer: nothing queued.
    strip.stopProgressAction();
    auto silent = std::make_shared<RecordingStop>();
    silent->answers = false;
    strip.setProgressDelegate(silent);
    strip.stopProgressAction();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(silent->stopped.get_future().wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    auto delegate = std::make_shared<RecordingStop>();
    auto answered = delegate->stopped.get_future();
    strip.setProgressDelegate(delegate);
    strip.stopButton()->click();
    const auto [sender, offMain] = answered.get();
    EXPECT_EQ(sender, &strip);
    EXPECT_TRUE(offMain);
    queue.waitUntilAllOperationsAreFinished();
}

} // namespace
