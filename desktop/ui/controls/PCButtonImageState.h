#pragma once
// Which artwork an image-swapping button shows after each thing that happens
// to it. Kept apart from the widgets so that every button kind can be read
// (and checked) as one table.
#include <optional>

// Image states: 0 pressed, 1 hover, 2 normal, 3 disabled.
enum PCImageState { PCImageStatePressed = 0, PCImageStateHover = 1, PCImageStateNormal = 2, PCImageStateDisabled = 3 };

enum class PCButtonEvent {
    Enter,
    Move,
    Leave,
    Press,
    ReleaseInside,
    ReleaseOutside,
    DragEndInside,
    DragEndOutside,
    Enable,
    Disable,
    SetState,
};

class PCButtonImageState
{
public:
    enum Kind {
        Button,            // the three-slice push button and its generally used form
        CommonButton,      // the firmware windows' delete and close buttons
        HoverCommonButton, // the firmware windows' repair or upgrade action
        SettingBtn,        // the settings page's category buttons
    };

    // The image state the event loads, or none when the artwork stays as it
    // is. `enabled` is the button's flag once the event is handled;
    // `controlState` is 0 off, 1 on, anything else mixed.
    static std::optional<int> next(Kind kind, PCButtonEvent event, bool enabled, int controlState);
};
