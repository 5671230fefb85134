// The Back stack of the older window tree: one group per pass of the event
// loop, thirty groups kept, dead targets skipped, nothing recorded while a
// group is undone.
#include "ClassicRootTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"

#include <QStringList>

using namespace classicroot;

namespace {

class StepTarget : public QObject
{
    Q_OBJECT
};

class NavigationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override { OBLSingleton<OBLClock>::replace(clock); }
    std::shared_ptr<PCNavigationCenter> center = PCNavigationCenter::sharedPCNavigationCenter();
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    StepTarget target;
    QStringList ran;
};

TEST_F(NavigationCenterTest, oneEventLoopPassIsOneGroupUndoneLastFirst)
{
    int opened = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_UPDATEBACKBUTTON), [&](const OBLNotification&) { ++opened; });
    EXPECT_TRUE(center->undoActionName().isEmpty());
    EXPECT_FALSE(center->canUndo());

    center->registerUndo(&target, [&] { ran << QStringLiteral("a1"); });
    center->registerUndo(&target, [&] { ran << QStringLiteral("a2"); });
    settle(*clock);
    center->registerUndo(&target, [&] { ran << QStringLiteral("b1"); });
    settle(*clock);
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    EXPECT_EQ(opened, 2);
    EXPECT_EQ(center->groupCount(), 2);
    EXPECT_EQ(center->undoActionName(), QStringLiteral("StepTarget"));
    center->undo();
    EXPECT_EQ(ran, QStringList{QStringLiteral("b1")});
    center->undo();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("b1"), QStringLiteral("a2"), QStringLiteral("a1")}));
    EXPECT_FALSE(center->canUndo());
    EXPECT_TRUE(center->undoActionName().isEmpty());
}

TEST_F(NavigationCenterTest, aThirtyFirstGroupDropsTheOldest)
{
    for (int step = 1; step <= 31; ++step) {
        center->registerUndo(&target, [this, step] { ran << QString::number(step); });
        settle(*clock);
    }
    EXPECT_EQ(center->groupCount(), 30);
    while (center->canUndo())
        center->undo();
    ASSERT_EQ(ran.size(), 30);
    EXPECT_EQ(ran.first(), QStringLiteral("31"));
    EXPECT_EQ(ran.last(), QStringLiteral("2"));
}

TEST_F(NavigationCenterTest, deadTargetsAreSkippedAndUndoingRecordsNothing)
{
    auto gone = std::make_unique<StepTarget>();
    center->registerUndo(&target, [&] {
        ran << QStringLiteral("kept");
        // What a page switch undone would record: it must not become a step.
        center->registerUndo(&target, [&] { ran << QStringLiteral("redo"); });
    });
    center->registerUndo(gone.get(), [&] { ran << QStringLiteral("gone"); });
    settle(*clock);
    gone.reset();

    center->undo();
    settle(*clock);
    EXPECT_EQ(ran, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(center->canUndo());
    EXPECT_EQ(center->groupCount(), 0);
}

TEST_F(NavigationCenterTest, removingATargetsStepsKeepsTheOthers)
{
    StepTarget other;
    center->registerUndo(&target, [&] { ran << QStringLiteral("target"); });
    settle(*clock);
    center->registerUndo(&other, [&] { ran << QStringLiteral("other"); });
    settle(*clock);
    center->removeAllActionsWithTarget(&other);
    EXPECT_EQ(center->groupCount(), 1);
    center->undo();
    EXPECT_EQ(ran, QStringList{QStringLiteral("target")});
    center->registerUndo(&target, [] {});
    center->removeAllActions();
    EXPECT_FALSE(center->canUndo());
}

} // namespace

#include "NavigationCenterTest.moc"
