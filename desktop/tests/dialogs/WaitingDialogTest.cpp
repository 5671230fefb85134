// The waiting dialog: its bar is kept full by a 1/30 s timer on the clock in
// force while the work runs; closed by the work's thread, it answers 1.
#include "DialogTestSupport.h"

#include "OBLLocalization.h"
#include "QVWaitingViewController.h"

#include <QLabel>

#include <chrono>

using namespace dialogtest;
using namespace std::chrono_literals;

class dialogsWaiting : public DialogTest
{
};

TEST_F(dialogsWaiting, theBarStaysFullWhileTheWorkRunsAndClosingAnswersOne)
{
    const auto waiting = OBLViewController::make<QVWaitingViewController>();
    EXPECT_FALSE(waiting->uuid().isEmpty());
    Caller& caller = ask([&] {
        delegate->runModalWindowWithViewCtrl(waiting, QString(), false);
        return waiting->messageResult();
    });
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1 && isModal(dialogAt(0)); }));
    EXPECT_EQ(waiting->progressField()->text(),
              OBLLocalization::localizedString(QStringLiteral("Waiting_Infomation"), {}, QString()));
    clock->advance(34ms);
    EXPECT_EQ(waiting->ticks(), 1);
    EXPECT_EQ(waiting->progressIndicator()->value(), 100);
    clock->advance(34ms);
    EXPECT_EQ(waiting->ticks(), 2);
    EXPECT_EQ(waiting->progressIndicator()->phase(), 2); // the stripes move
    EXPECT_TRUE(waiting->isAnimating());

    // The work ends on its own thread.
    std::thread work([&] { waiting->closeWindow(); });
    work.join();
    ASSERT_TRUE(waitFor([&] { return caller.done(); }));
    EXPECT_EQ(caller.result(), 1);
    EXPECT_FALSE(waiting->isAnimating());
    clock->advance(100ms);
    EXPECT_EQ(waiting->ticks(), 2);
    EXPECT_FALSE(delegate->hasOpenWindow());
}
