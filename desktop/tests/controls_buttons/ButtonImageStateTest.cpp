// Which artwork each kind of image-swapping button loads after each event,
// read as the one table the widgets follow.
#include "PCButtonImageState.h"

#include <gtest/gtest.h>

namespace {

using Kind = PCButtonImageState::Kind;
using E = PCButtonEvent;
constexpr int none = -9;

struct Row
{
    E event;
    bool enabled;
    int controlState;
    // Button, CommonButton, HoverCommonButton, SettingBtn
    int expected[4];
};

const char* nameOf(E event)
{
    static const char* names[] = {"enter", "move", "leave", "press", "release inside", "release outside",
                                  "drag end inside", "drag end outside", "enable", "disable", "set state"};
    return names[int(event)];
}

} // namespace

TEST(ButtonImageState, eachKindAnswersEachEventByItsTable)
{
    const Row rows[] = {
        {E::Enter, true, 0, {1, 1, none, 1}},
        {E::Move, true, 0, {1, 1, none, 1}},
        {E::Leave, true, 0, {2, 2, none, 2}},
        {E::Press, true, 0, {0, 0, 0, 0}},
        {E::ReleaseInside, true, 0, {2, 2, 2, 2}},
        {E::ReleaseOutside, true, 0, {2, 2, 2, 2}},
        {E::DragEndInside, true, 0, {2, 2, 2, 2}},
        {E::DragEndOutside, true, 0, {2, 2, 2, 2}},
        // A disabled button ignores the pointer; only the plain one shows a refused press.
        {E::Enter, false, 0, {none, none, none, none}},
        {E::Move, false, 0, {none, none, none, none}},
        {E::Leave, false, 0, {none, none, none, none}},
        {E::Press, false, 0, {3, none, none, none}},
        {E::ReleaseInside, false, 0, {none, none, none, none}},
        {E::DragEndOutside, false, 0, {none, none, none, none}},
        // Enabling in code: the plain and the settings buttons keep their artwork.
        {E::Enable, true, 1, {none, 1, 1, none}},
        {E::Enable, true, 0, {none, 2, 2, none}},
        {E::Enable, true, -1, {none, none, none, none}},
        {E::Disable, false, 1, {none, 3, 3, none}},
        {E::Disable, false, -1, {none, 3, 3, none}},
        // Only the hover common button follows its state.
        {E::SetState, true, 1, {none, none, 1, none}},
        {E::SetState, true, 0, {none, none, 2, none}},
        {E::SetState, true, -1, {none, none, none, none}},
        {E::SetState, false, 1, {none, none, 3, none}},
    };
    const Kind kinds[] = {PCButtonImageState::Button, PCButtonImageState::CommonButton,
                          PCButtonImageState::HoverCommonButton, PCButtonImageState::SettingBtn};
    for (const Row& row : rows) {
        for (int k = 0; k < 4; ++k) {
            const auto next = PCButtonImageState::next(kinds[k], row.event, row.enabled, row.controlState);
            EXPECT_EQ(next.value_or(none), row.expected[k])
                << nameOf(row.event) << " enabled " << row.enabled << " state " << row.controlState << " kind " << k;
        }
    }
}
