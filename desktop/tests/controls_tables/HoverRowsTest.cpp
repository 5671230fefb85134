// The hover row's state machine on its own: what each move or exit owes
// the page, and which rows are drawn again.
#include "OBLHoverRows.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(HoverRows, eachMoveGivesUpTheOldRowBeforeTakingTheNew)
{
    struct Step
    {
        int rowUnder; // -2: the mouse leaves
        int exited;
        int moved;
        QList<int> redisplay;
        int hover;
    };
    struct Case
    {
        const char* name;
        QSet<int> selected;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"row 2 to row 3", {}, {{2, -1, 2, {2}, 2}, {3, 2, 3, {2, 3}, 3}}},
        {"within a row", {}, {{2, -1, 2, {2}, 2}, {2, 2, 2, {2, 2}, 2}}},
        {"onto a selected row", {3}, {{2, -1, 2, {2}, 2}, {3, 2, -1, {2}, -1}}},
        {"off every row", {}, {{1, -1, 1, {1}, 1}, {-1, 1, -1, {1}, -1}}},
        {"leaving", {}, {{1, -1, 1, {1}, 1}, {-2, 1, -1, {1}, -1}, {-2, -1, -1, {}, -1}}},
        {"the hover row selected meanwhile", {4}, {{4, -1, -1, {}, -1}, {-2, -1, -1, {}, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBLHoverRows rows;
        const auto selected = [&](int row) { return c.selected.contains(row); };
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.rowUnder);
            const OBLHoverRows::Step owed =
                step.rowUnder == -2 ? rows.mouseExited(selected) : rows.mouseMoved(step.rowUnder, selected);
            EXPECT_EQ(owed.exited, step.exited);
            EXPECT_EQ(owed.moved, step.moved);
            EXPECT_EQ(owed.redisplay, step.redisplay);
            EXPECT_EQ(rows.hoverRowIndex(), step.hover);
        }
    }
}

TEST(HoverRows, aHoverRowThePageSelectsIsRedrawnButNotExited)
{
    OBLHoverRows rows;
    rows.mouseMoved(2, [](int) { return false; });
    const OBLHoverRows::Step owed = rows.mouseMoved(5, [](int row) { return row == 2; });
    EXPECT_EQ(owed.exited, -1);
    EXPECT_EQ(owed.moved, 5);
    EXPECT_EQ(owed.redisplay, (QList<int>{2, 5}));
}
