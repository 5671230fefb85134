#include "PCButtonImageState.h"

namespace {

// What the firmware buttons show when their enabled flag or state is applied.
std::optional<int> followState(bool enabled, int controlState)
{
    if (!enabled)
        return PCImageStateDisabled;
    if (controlState == 1)
        return PCImageStateHover;
    if (controlState == 0)
        return PCImageStateNormal;
    return std::nullopt;
}

} // namespace

std::optional<int> PCButtonImageState::next(Kind kind, PCButtonEvent event, bool enabled, int controlState)
{
    const auto whenEnabled = [enabled](int state) -> std::optional<int> {
        if (enabled)
            return state;
        return std::nullopt;
    };
    switch (event) {
    case PCButtonEvent::Enter:
    case PCButtonEvent::Move:
        return kind == HoverCommonButton ? std::nullopt : whenEnabled(PCImageStateHover);
    case PCButtonEvent::Leave:
        return kind == HoverCommonButton ? std::nullopt : whenEnabled(PCImageStateNormal);
    case PCButtonEvent::Press:
        // Only the plain button shows that a press on it was refused.
        if (kind == Button && !enabled)
            return PCImageStateDisabled;
        return whenEnabled(PCImageStatePressed);
    case PCButtonEvent::ReleaseInside:
    case PCButtonEvent::ReleaseOutside:
    case PCButtonEvent::DragEndInside:
    case PCButtonEvent::DragEndOutside:
        return whenEnabled(PCImageStateNormal);
    case PCButtonEvent::Enable:
    case PCButtonEvent::Disable:
        // The plain and the settings buttons keep their artwork until the
        // next mouse event.
        if (kind == CommonButton || kind == HoverCommonButton)
            return followState(enabled, controlState);
        return std::nullopt;
    case PCButtonEvent::SetState:
        if (kind == HoverCommonButton)
            return followState(enabled, controlState);
        return std::nullopt;
    }
    return std::nullopt;
}
