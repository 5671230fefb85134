#pragma once
// A check state as the standard check-box image: 0 unchecked, 1 checked,
// 2 unchecked and disabled; anything else, or no value, no image.
#include <QImage>

#include <optional>

class CheckImageTransfer
{
public:
    static QImage transformedValue(std::optional<int> value);
    static constexpr bool allowsReverseTransformation() { return false; }
};
