#pragma once
// The photo viewer's three coordinate spaces (raw pixels of the decoded
// image, the displayed image after orientation and crop, the view) and the
// small values that move between them. Plain functions on values: nothing
// here allocates, so drawing code may call them per tile and per frame.
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>

class QOpenGLFunctions_2_1;

// Rows first ... first + count - 1 of an image; count 0 is empty.
struct PPSpan
{
    std::int32_t first = 0;
    std::int32_t count = 0;

    std::int32_t end() const { return first + count; }
    bool isEmpty() const { return count == 0; }
    // First in the low half, count in the high half.
    std::uint64_t packed() const;
    static PPSpan fromPacked(std::uint64_t value);

    friend bool operator==(const PPSpan&, const PPSpan&) = default;
};

PPSpan PPSpanIntersection(PPSpan a, PPSpan b);
// What of b is not yet covered by a. Not a set difference: a b that
// sticks out on both sides gives the hull of both, and an empty a = (0, 0)
// makes the result start at row 0 (the first completed row is always 0).
PPSpan PPSpanRemainder(PPSpan a, PPSpan b);
PPSpan PPSpanUnion(PPSpan a, PPSpan b);

// x' = a00 x + a01 y + tx, y' = a10 x + a11 y + ty.
struct PPMatrix
{
    float a00 = 1, a01 = 0, tx = 0;
    float a10 = 0, a11 = 1, ty = 0;

    friend bool operator==(const PPMatrix&, const PPMatrix&) = default;
};

PPMatrix PPMatrixTranslation(float dx, float dy);
// Applies b first, then a.
PPMatrix PPMatrixMultiply(const PPMatrix& a, const PPMatrix& b);
PPMatrix PPMatrixInverse(const PPMatrix& m);
PPMatrix PPMatrixRectToRect(const QRectF& source, const QRectF& destination);
QPointF PPMatrixApply(const PPMatrix& m, QPointF point);
// Exact for the matrices of the viewer, which only scale, translate, flip
// and turn by quarter turns: the two opposite corners are enough.
QRectF PPMatrixTransformRect(const PPMatrix& m, const QRectF& rect);
// Column-major 4 x 4, as glLoadMatrixf takes it.
std::array<float, 16> PPMatrixGLMatrix(const PPMatrix& m);
// A context with the fixed-function pipeline must be current.
void PPMatrixLoadGL(QOpenGLFunctions_2_1* gl, const PPMatrix& m);
void PPMatrixMultGL(QOpenGLFunctions_2_1* gl, const PPMatrix& m);

// The photo orientations of camera metadata, 1 ... 8; 0 (none recorded)
// behaves as 1.
using PPOrientation = std::uint32_t;

// Raw coordinates of a width x height image to displayed coordinates.
PPMatrix PPOrientationMatrix(PPOrientation orientation, float width, float height);
// The orientation after applying `applied` to `current` (turn right
// applies 6, turn left 8); 0 when either is out of range.
PPOrientation PPOrientationCompose(PPOrientation current, PPOrientation applied);
PPOrientation PPOrientationInverse(PPOrientation orientation);
// Orientations 5 ... 8 show the image with width and height swapped.
bool PPOrientationSwapsSides(PPOrientation orientation);
