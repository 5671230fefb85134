// The library's position texts as the automatic events read them: a number,
// or 255 (no position) for a missing, empty or unreadable text, whatever
// texts were read before on the thread.
#include "OBLAutoEventMakeOp.h"
#include "OBLEvent.h"

#include <gtest/gtest.h>

#include <optional>

TEST(EventPositionText, eachTextReadsAsItsOwnNumberInAnyOrder)
{
    const struct
    {
        std::optional<QString> text;
        double value;
    } reads[] = {
        // A file's latitude and longitude in turns, then the next file's.
        {QStringLiteral("25.033009"), 25.033009},
        {QStringLiteral("121.564996"), 121.564996},
        {QStringLiteral("25.033009"), 25.033009},
        {QStringLiteral("121.564996"), 121.564996},
        {QStringLiteral("25.040000"), 25.04},
        {QStringLiteral("121.564996"), 121.564996},
        // A third text between two known ones.
        {QStringLiteral(" -33.5 "), -33.5},
        {QStringLiteral("25.040000"), 25.04},
        {QStringLiteral("121.564996"), 121.564996},
        {QStringLiteral("255.000000"), 255},
        {QStringLiteral("north"), OBLEvent::NoCoordinate},
        {QStringLiteral("-33.5"), -33.5},
        {QString(), OBLEvent::NoCoordinate},
        {QStringLiteral("0"), 0},
        {QStringLiteral(""), OBLEvent::NoCoordinate},
        {std::nullopt, OBLEvent::NoCoordinate},
        {QStringLiteral("0"), 0},
    };
    int index = 0;
    for (const auto& read : reads) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(OBLAutoEventMakeOp::coordinate(read.text), read.value) << qPrintable(read.text.value_or("-"));
    }
}
