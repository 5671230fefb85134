// The dialog stack with real boxes (offscreen): only the top box is modal,
// the ones under it stay shown and disabled; each caller gets its own
// answer; the box under a closed one is modal again 0.01 s later; a box
// under the same key replaces the open one; main-thread waits unwind last in,
// first out; a phone's going closes only the boxes marked for it.
#include "DialogTestSupport.h"

#include "QVMessageBox.h"
#include "QVNoModalWindowController.h"

#include <QPushButton>

#include <chrono>

using namespace dialogtest;
using namespace std::chrono_literals;

class dialogsStack : public DialogTest
{
};

TEST_F(dialogsStack, closingTheTopBoxAnswersItsCallerAndResumesTheLowerOneAfterTenMilliseconds)
{
    Caller& a = ask([] { return ShowMessageBox(QStringLiteral("A"), 3, QStringLiteral("Box A")); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
    ASSERT_FALSE(blurCalls().empty());
    EXPECT_FALSE(blurCalls().back()); // the blur is laid over the main window
    Caller& b = ask([] { return ShowMessageBox(QStringLiteral("B"), 3, QStringLiteral("Box B")); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 2 && isModal(dialogAt(1)); }));
    const auto boxA = boxAt(0);
    const auto boxB = boxAt(1);
    EXPECT_TRUE(isShownDisabled(boxA));
    EXPECT_EQ(QVBaseWindowController::currentModalWindow(), boxB->modalWC());

    const std::size_t blurBefore = blurCalls().size();
    QTest::mouseClick(boxB->okButn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return b.done(); }));
    EXPECT_EQ(b.result(), 1);
    EXPECT_FALSE(a.done());
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->modalVC(), boxA);
    // Modal again only once 0.01 s have passed.
    clock->advance(9ms);
    EXPECT_TRUE(isShownDisabled(boxA));
    clock->advance(1ms);
    EXPECT_TRUE(isModal(boxA));
    EXPECT_EQ(QVBaseWindowController::currentModalWindow(), boxA->modalWC());
    for (std::size_t i = blurBefore; i < blurCalls().size(); ++i)
        EXPECT_FALSE(blurCalls()[i]) << "the blur stays while A is up";

    QTest::mouseClick(boxA->cancelButn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return a.done(); }));
    EXPECT_EQ(a.result(), 0);
    EXPECT_FALSE(delegate->hasOpenWindow());
    EXPECT_TRUE(blurCalls().back()); // the last box closed: the blur goes
}

TEST_F(dialogsStack, aBoxUnderTheKeyOfAnOpenOneReplacesIt)
{
    const auto box = QVMessageBox::sharedQVMessageBox();
    const QString key = QStringLiteral("shared key");
    Caller& first = ask([&] { return box->messageBox(QStringLiteral("T"), 1, QStringLiteral("first"), key); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && windowOf(dialogAt(0)); }));
    const auto firstBox = boxAt(0);
    Caller& second = ask([&] { return box->messageBox(QStringLiteral("T"), 1, QStringLiteral("second"), key); });
    ASSERT_TRUE(waitFor([&] { return first.done(); }));
    EXPECT_EQ(first.result(), -1);
    EXPECT_FALSE(windowOf(firstBox));
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
    EXPECT_EQ(boxAt(0)->options().message, QStringLiteral("second"));
    EXPECT_EQ(box->getObjectFromMessageUUID(key), boxAt(0)->uuid());
    QTest::mouseClick(boxAt(0)->okButn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return second.done(); }));
    EXPECT_EQ(second.result(), 1);
}

TEST_F(dialogsStack, mainThreadWaitsUnwindLastInFirstOut)
{
    std::vector<QString> returned;
    std::optional<int> lowerAnswer;
    std::optional<int> upperAnswer;
    std::shared_ptr<QVMessageViewController> lower;
    std::shared_ptr<QVMessageViewController> upper;
    Stages stages({
        {"start", [] { return true; },
         [&] {
             later([&] {
                 lowerAnswer = ShowMessageBox(QStringLiteral("Lower"), 3, QStringLiteral("lower"));
                 returned.push_back(QStringLiteral("lower"));
             });
         }},
        {"lower shown", [&] { return windows().size() == 1 && isModal(dialogAt(0)); },
         [&] {
             lower = boxAt(0);
             later([&] {
                 upperAnswer = ShowMessageBox(QStringLiteral("Upper"), 3, QStringLiteral("upper"));
                 returned.push_back(QStringLiteral("upper"));
             });
         }},
        {"upper shown", [&] { return windows().size() == 2 && isModal(dialogAt(1)); },
         [&] {
             upper = boxAt(1);
             // The lower box closes first: its caller waits under the upper one.
             delegate->closeWindowControllerWithUUID(lower->uuid());
         }},
        {"lower closed", [&] { return !windowOf(lower); },
         [&] {
             EXPECT_TRUE(returned.empty());
             EXPECT_TRUE(isModal(upper));
             QTest::mouseClick(upper->okButn(), Qt::LeftButton);
         }},
        {"both returned", [&] { return returned.size() == 2; },
         [&] {
             EXPECT_EQ(returned, (std::vector<QString>{QStringLiteral("upper"), QStringLiteral("lower")}));
             EXPECT_EQ(upperAnswer, 1);
             EXPECT_EQ(lowerAnswer, -1);
         }},
    });
    ASSERT_TRUE(waitFor([&] { return stages.finished(); })) << stages.waitingFor();
}

TEST_F(dialogsStack, aPhoneGoingClosesOnlyTheBoxesMarkedForIt)
{
    const auto box = QVMessageBox::sharedQVMessageBox();
    const auto marked = [&](const char* key) {
        return box->messageBoxIsSmaller(QStringLiteral("T"), 1, true, QString::fromLatin1(key),
                                        QString::fromLatin1(key), false, true);
    };
    Caller& a = ask([&] { return marked("A"); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && windowOf(dialogAt(0)); }));
    Caller& b = ask([&] { return box->messageBox(QStringLiteral("T"), 1, QStringLiteral("B"), QStringLiteral("B")); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 2 && windowOf(dialogAt(1)); }));
    Caller& c = ask([&] { return marked("C"); });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 3 && isModal(dialogAt(2)); }));
    const auto boxB = boxAt(1);

    delegate->closeExitWCWhenDeviceVanished();
    ASSERT_TRUE(waitFor([&] { return a.done() && c.done(); }));
    EXPECT_EQ(a.result(), -1);
    EXPECT_EQ(c.result(), -1);
    EXPECT_FALSE(b.done());
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->modalVC(), boxB);
    clock->advance(10ms);
    EXPECT_TRUE(isModal(boxB));
    QTest::mouseClick(boxB->okButn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return b.done(); }));
    EXPECT_EQ(b.result(), 1);
}

TEST_F(dialogsStack, aModelessBoxAnswersAtOnceAndLeavesTheRegistryWhenClosed)
{
    QWidget parent;
    EXPECT_EQ(ShowNoModalMessageBox(QStringLiteral("T"), 1, QStringLiteral("Saved."), &parent), -1);
    ASSERT_EQ(windows().size(), 1u);
    const auto box = boxAt(0);
    QDialog* window = windowOf(box);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->parentWidget(), &parent);
    QTest::mouseClick(box->okButn(), Qt::LeftButton);
    EXPECT_FALSE(delegate->hasOpenWindow());
    EXPECT_EQ(box->messageResult(), 1);
    EXPECT_TRUE(blurCalls().back());
}

// Many workers ask over few keys while a timer presses OK on whatever box is
// on top: every caller gets its button or -1 (replaced), and nothing hangs.
TEST_F(dialogsStack, manyWorkersOverFewKeysAllGetAnAnswer)
{
    constexpr int workers = 8;
    constexpr int boxesEach = 50;
    std::atomic<int> answered{0};
    std::atomic<int> pressed{0};
    std::atomic<int> replaced{0};
    std::atomic<int> wrong{0};
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // The box under a closed one is enabled again 0.01 s later.
        clock->advance(10ms);
        const auto top = topBox();
        if (top && windowOf(top) && top->okButn())
            top->okButn()->click();
    });
    presser.start(1);
    for (int w = 0; w < workers; ++w) {
        ask([&, w] {
            const auto box = QVMessageBox::sharedQVMessageBox();
            for (int i = 0; i < boxesEach; ++i) {
                const QString key = QStringLiteral("key %1").arg((w + i) % 4);
                const int answer = box->messageBox(QStringLiteral("T"), 3, QStringLiteral("%1/%2").arg(w).arg(i), key);
                (answer == 1 ? pressed : answer == -1 ? replaced : wrong)++;
                answered++;
            }
            return 0;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.load() == workers * boxesEach; }, 240000))
        << answered.load() << " answered, " << windows().size() << " registered, " << presenter->shownDialogs().size()
        << " shown";
    presser.stop();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(pressed.load(), 0);
    EXPECT_EQ(pressed.load() + replaced.load(), workers * boxesEach);
    callers.clear();
    EXPECT_FALSE(delegate->hasOpenWindow());
}
