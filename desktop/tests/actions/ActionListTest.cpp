// The action button list: buttons by code, the first lowest, the pane
// height it asks of the navigation and action split, scrolling past ten
// buttons, and deletions that keep the surviving buttons.
#include "OBLViewFrame.h"
#include "QVActionListDelegate.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVNaviActionSplitViewController.h"
#include "QVScrollerBackgroundView.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using List = std::shared_ptr<QVActionListViewController>;

double splitOffset()
{
    return QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()->rightOrBottomVCOffset();
}

// A list in a pane of the height it asks for, 200 points wide.
List listOf(const QList<int>& codes)
{
    const auto list = OBLViewController::make<QVActionListViewController>(QList<int>{1});
    list->view()->resize(200, int(QVActionListViewController::paneHeightForCount(codes.size())));
    list->view()->show();
    list->addButn(codes);
    return list;
}

QList<int> tags(const List& list)
{
    QList<int> result;
    for (QVCheckButn* button : list->butnArr())
        result.append(button->tag());
    return result;
}

double yOf(QVCheckButn* button)
{
    return OBLViewFrame::frame(button).y();
}

QList<int> range(int n)
{
    QList<int> codes;
    for (int i = 0; i < n; ++i)
        codes.append(i);
    return codes;
}

TEST(actionsActionListTest, buttonsStackFromTheFirstCodeUpAndThePaneFitsThem)
{
    const List list = listOf({0, 10});
    EXPECT_EQ(splitOffset(), 80);
    ASSERT_EQ(tags(list), (QList<int>{0, 10}));
    EXPECT_EQ(OBLViewFrame::frame(list->butnArr().at(0)), QRectF(17, 8, 166, 28));
    EXPECT_EQ(yOf(list->butnArr().at(1)), 44) << "the add-folder button sits above delete";
    EXPECT_EQ(list->backgroundScrollView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    struct Case
    {
        int count;
        double height;
        bool scrolls;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 44, false}, Case{10, 368, false}, Case{11, 368, true}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(QVActionListViewController::paneHeightForCount(c.count), c.height);
        if (c.count == 0)
            continue;
        const List many = listOf(range(c.count));
        EXPECT_EQ(splitOffset(), c.height);
        QVScrollerBackgroundView* scroll = many->backgroundScrollView();
        EXPECT_EQ(scroll->disableScroll(), !c.scrolls);
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), c.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The top of the list is shown first: the last code's button is in view.
        QVCheckButn* last = many->butnArr().constLast();
        const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport)) << inViewport.y();
    }
}

TEST(actionsActionListTest, deletionsCloseUpWithTheSameButtonsAndNoOpsChangeNothing)
{
    const List list = listOf({0, 2, 3});
    QVCheckButn* first = list->butnArr().at(0);
    QVCheckButn* last = list->butnArr().at(2);
    list->butnArr().at(1)->setEnabled_mainThread(false);
    last->setEnabled_mainThread(false);

    list->deleteButn({2});
    EXPECT_EQ(list->listArr(), (QList<int>{0, 3}));
    ASSERT_EQ(list->butnArr(), (QList<QVCheckButn*>{first, last}));
    EXPECT_EQ(yOf(first), 8);
    EXPECT_EQ(yOf(last), 44);
    EXPECT_FALSE(last->isEnabled()) << "a survivor keeps its state";
    EXPECT_EQ(splitOffset(), 80);

    // A marker offset shows that no layout pass ran.
    QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()->setRightOrBottomVCOffset(1);
    list->addButn({});
    list->deleteButn({7});
    list->deleteButn({});
    EXPECT_EQ(list->butnArr(), (QList<QVCheckButn*>{first, last}));
    EXPECT_EQ(list->listArr(), (QList<int>{0, 3}));
    EXPECT_EQ(splitOffset(), 1);

    list->deleteButn({0, 3});
    EXPECT_TRUE(list->butnArr().isEmpty());
    EXPECT_EQ(list->backgroundScrollView()->height(), 0);
    EXPECT_EQ(splitOffset(), 0);
}

struct RecordingDelegate : QVActionListDelegate
{
    QList<int> pressed;
    void downAction(QVCheckButn* button) override { pressed.append(button->tag()); }
};

TEST(actionsActionListTest, aPressTurnsEveryButtonOffAndReachesTheDelegate)
{
    const List list = listOf({0, 6});
    RecordingDelegate delegate;
    list->setActionDelegate(&delegate);
    list->butnArr().at(0)->setState(1);
    list->butnAction(list->butnArr().at(1));
    EXPECT_EQ(delegate.pressed, QList<int>{6});
    EXPECT_EQ(list->butnArr().at(0)->state(), 0);
    list->setActionDelegate(nullptr);
    list->butnAction(list->butnArr().at(0));
    EXPECT_EQ(delegate.pressed, QList<int>{6});
}

} // namespace
