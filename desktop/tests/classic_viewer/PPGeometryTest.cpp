// The viewer's spans, matrices and orientation tables, from the numbers
// the viewer's drawing and export depend on.
#include "PPGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PPGeometry, spanIntersectionRemainderAndUnion)
{
    struct Case { PPSpan a, b, intersection, remainder, hull; };
    const Case cases[] = {
        {{0, 10}, {12, 5}, {12, 0}, {0, 17}, {0, 17}},
        {{0, 60}, {0, 100}, {0, 60}, {60, 40}, {0, 100}},
        {{0, 100}, {0, 60}, {0, 60}, {0, 0}, {0, 100}},
        {{0, 0}, {0, 100}, {0, 0}, {0, 100}, {0, 100}},
        {{0, 0}, {30, 10}, {30, 0}, {0, 40}, {0, 40}},
        {{50, 50}, {20, 40}, {50, 10}, {20, 30}, {20, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a (" << c.a.first << ", " << c.a.count << ") b (" << c.b.first << ", "
                                        << c.b.count << ")");
        EXPECT_EQ(PPSpanIntersection(c.a, c.b), c.intersection);
        const PPSpan remainder = PPSpanRemainder(c.a, c.b);
        if (c.remainder.isEmpty())
            EXPECT_TRUE(remainder.isEmpty());
        else
            EXPECT_EQ(remainder, c.remainder);
        EXPECT_EQ(PPSpanUnion(c.a, c.b), c.hull);
    }
    const PPSpan span{-3, 70000};
    EXPECT_EQ(span.packed() & 0xffffffffu, std::uint32_t(-3));
    EXPECT_EQ(span.packed() >> 32, 70000u);
    EXPECT_EQ(PPSpan::fromPacked(span.packed()), span);
}

TEST(PPGeometry, orientationMatricesMapTheRawCorners)
{
    // Where the raw corners (0, 0) and (4000, 3000) of a 4000 x 3000 photo land.
    struct Case { PPOrientation orientation; QPointF origin, corner; };
    const Case cases[] = {
        {0, {0, 0}, {4000, 3000}},    {1, {0, 0}, {4000, 3000}},    {2, {4000, 0}, {0, 3000}},
        {3, {4000, 3000}, {0, 0}},    {4, {0, 3000}, {4000, 0}},    {5, {0, 0}, {3000, 4000}},
        {6, {3000, 0}, {0, 4000}},    {7, {3000, 4000}, {0, 0}},    {8, {0, 4000}, {3000, 0}},
        {9, {0, 0}, {4000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const PPMatrix m = PPOrientationMatrix(c.orientation, 4000, 3000);
        EXPECT_EQ(PPMatrixApply(m, {0, 0}), c.origin);
        EXPECT_EQ(PPMatrixApply(m, {4000, 3000}), c.corner);
        const QRectF shown = PPMatrixTransformRect(m, {0, 0, 4000, 3000});
        EXPECT_EQ(shown, PPOrientationSwapsSides(c.orientation) ? QRectF(0, 0, 3000, 4000) : QRectF(0, 0, 4000, 3000));
        // The inverse takes the displayed corners back to the raw ones.
        EXPECT_EQ(PPMatrixApply(PPMatrixInverse(m), c.corner), QPointF(4000, 3000));
    }
}

TEST(PPGeometry, orientationCompositionTable)
{
    const PPOrientation rows[8][8] = {
        {1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 8, 7, 6, 5}, {3, 4, 1, 2, 7, 8, 5, 6}, {4, 3, 2, 1, 6, 5, 8, 7},
        {5, 6, 7, 8, 1, 2, 3, 4}, {6, 5, 8, 7, 4, 3, 2, 1}, {7, 8, 5, 6, 3, 4, 1, 2}, {8, 7, 6, 5, 2, 1, 4, 3},
    };
    for (PPOrientation current = 1; current <= 8; ++current)
        for (PPOrientation applied = 1; applied <= 8; ++applied)
            EXPECT_EQ(PPOrientationCompose(current, applied), rows[current - 1][applied - 1])
                << current << " after " << applied;

    const PPOrientation turnedRight[9] = {6, 6, 7, 8, 5, 2, 3, 4, 1};
    const PPOrientation turnedLeft[9] = {8, 8, 5, 6, 7, 4, 1, 2, 3};
    for (PPOrientation current = 0; current <= 8; ++current) {
        EXPECT_EQ(PPOrientationCompose(current, 6), turnedRight[current]);
        EXPECT_EQ(PPOrientationCompose(current, 8), turnedLeft[current]);
        EXPECT_EQ(PPOrientationCompose(current, 0), current);
        // A right turn undone by a left one, and its inverse undoing it.
        EXPECT_EQ(PPOrientationCompose(PPOrientationCompose(current, 6), 8), current == 0 ? 1u : current);
        EXPECT_EQ(PPOrientationCompose(PPOrientationCompose(current == 0 ? 1 : current, 6), PPOrientationInverse(6)),
                  current == 0 ? 1u : current);
    }
    PPOrientation o = 1;
    for (int turn = 0; turn < 4; ++turn)
        o = PPOrientationCompose(o, 6);
    EXPECT_EQ(o, 1u);
    EXPECT_EQ(PPOrientationCompose(0, 1), 0u);
    EXPECT_EQ(PPOrientationCompose(9, 6), 0u);
    EXPECT_EQ(PPOrientationCompose(6, 9), 0u);

    const PPOrientation inverses[10] = {0, 1, 2, 3, 4, 5, 8, 7, 6, 0};
    for (PPOrientation orientation = 0; orientation <= 9; ++orientation)
        EXPECT_EQ(PPOrientationInverse(orientation), inverses[orientation]);
}

TEST(PPGeometry, matrixProductInverseRectToRectAndGLLayout)
{
    const PPMatrix scale = PPMatrixRectToRect({0, 0, 400, 300}, {200, 150, 800, 600});
    EXPECT_EQ(PPMatrixApply(scale, {400, 300}), QPointF(1000, 750));
    EXPECT_EQ(PPMatrixApply(scale, {0, 0}), QPointF(200, 150));
    // Applies the right-hand matrix first.
    const PPMatrix turnThenScale = PPMatrixMultiply(scale, PPOrientationMatrix(6, 300, 400));
    EXPECT_EQ(PPMatrixApply(turnThenScale, {300, 400}), QPointF(200, 750));
    const PPMatrix identity = PPMatrixMultiply(turnThenScale, PPMatrixInverse(turnThenScale));
    EXPECT_NEAR(identity.a00, 1, 1e-6);
    EXPECT_NEAR(identity.a01, 0, 1e-6);
    EXPECT_NEAR(identity.tx, 0, 1e-3);
    EXPECT_NEAR(identity.a11, 1, 1e-6);
    EXPECT_NEAR(identity.ty, 0, 1e-3);
    EXPECT_EQ(PPMatrixTransformRect(PPOrientationMatrix(3, 10, 20), {2, 3, 4, 5}), QRectF(4, 12, 4, 5));

    const PPMatrix m{1, 2, 3, 4, 5, 6};
    const std::array<float, 16> gl = {1, 4, 0, 0, 2, 5, 0, 0, 0, 0, 1, 0, 3, 6, 0, 1};
    EXPECT_EQ(PPMatrixGLMatrix(m), gl);
}

} // namespace
