#include "PPGeometry.h"

#include <QOpenGLFunctions_2_1>

#include <algorithm>
#include <cmath>

std::uint64_t PPSpan::packed() const
{
    return std::uint64_t(std::uint32_t(first)) | (std::uint64_t(std::uint32_t(count)) << 32);
}

PPSpan PPSpan::fromPacked(std::uint64_t value)
{
    return {std::int32_t(std::uint32_t(value & 0xffffffffu)), std::int32_t(std::uint32_t(value >> 32))};
}

PPSpan PPSpanIntersection(PPSpan a, PPSpan b)
{
    const std::int32_t first = std::max(a.first, b.first);
    const std::int32_t end = std::min(a.end(), b.end());
    if (end < first)
        return {first, 0};
    return {first, end - first};
}

PPSpan PPSpanRemainder(PPSpan a, PPSpan b)
{
    const bool startsInside = b.first >= a.first && b.first < a.end();
    const bool endsInside = b.end() > a.first && b.end() <= a.end();
    if (b.first >= a.first && b.end() <= a.end())
        return {b.first, 0};
    if (startsInside)
        return {a.end(), b.end() - a.end()};
    if (endsInside)
        return {b.first, a.first - b.first};
    return PPSpanUnion(a, b);
}

PPSpan PPSpanUnion(PPSpan a, PPSpan b)
{
    const std::int32_t first = std::min(a.first, b.first);
    return {first, std::max(a.end(), b.end()) - first};
}

PPMatrix PPMatrixTranslation(float dx, float dy)
{
    return {1, 0, dx, 0, 1, dy};
}

PPMatrix PPMatrixMultiply(const PPMatrix& a, const PPMatrix& b)
{
    return {a.a00 * b.a00 + a.a01 * b.a10, a.a00 * b.a01 + a.a01 * b.a11, a.a00 * b.tx + a.a01 * b.ty + a.tx,
            a.a10 * b.a00 + a.a11 * b.a10, a.a10 * b.a01 + a.a11 * b.a11, a.a10 * b.tx + a.a11 * b.ty + a.ty};
}

PPMatrix PPMatrixInverse(const PPMatrix& m)
{
    const float det = m.a00 * m.a11 - m.a01 * m.a10;
    const float i00 = m.a11 / det;
    const float i01 = -m.a01 / det;
    const float i10 = -m.a10 / det;
    const float i11 = m.a00 / det;
    return {i00, i01, -(i00 * m.tx + i01 * m.ty), i10, i11, -(i10 * m.tx + i11 * m.ty)};
}

PPMatrix PPMatrixRectToRect(const QRectF& source, const QRectF& destination)
{
    const float sx = float(destination.width() / source.width());
    const float sy = float(destination.height() / source.height());
    return {sx, 0, float(destination.x() - source.x() * sx), 0, sy, float(destination.y() - source.y() * sy)};
}

QPointF PPMatrixApply(const PPMatrix& m, QPointF point)
{
    const float x = float(point.x());
    const float y = float(point.y());
    return {m.a00 * x + m.a01 * y + m.tx, m.a10 * x + m.a11 * y + m.ty};
}

QRectF PPMatrixTransformRect(const PPMatrix& m, const QRectF& rect)
{
    auto apply = [&m](double x, double y) {
        return QPointF(float(m.a00 * x + m.a01 * y + m.tx), float(m.a10 * x + m.a11 * y + m.ty));
    };
    const QPointF p = apply(rect.x(), rect.y());
    const QPointF q = apply(rect.x() + rect.width(), rect.y() + rect.height());
    return {std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::abs(q.x() - p.x()), std::abs(q.y() - p.y())};
}

std::array<float, 16> PPMatrixGLMatrix(const PPMatrix& m)
{
    return {m.a00, m.a10, 0, 0, m.a01, m.a11, 0, 0, 0, 0, 1, 0, m.tx, m.ty, 0, 1};
}

void PPMatrixLoadGL(QOpenGLFunctions_2_1* gl, const PPMatrix& m)
{
    const auto matrix = PPMatrixGLMatrix(m);
    gl->glLoadMatrixf(matrix.data());
}

void PPMatrixMultGL(QOpenGLFunctions_2_1* gl, const PPMatrix& m)
{
    const auto matrix = PPMatrixGLMatrix(m);
    gl->glMultMatrixf(matrix.data());
}

PPMatrix PPOrientationMatrix(PPOrientation orientation, float width, float height)
{
    const float w = width;
    const float h = height;
    switch (orientation) {
    case 2: return {-1, 0, w, 0, 1, 0};
    case 3: return {-1, 0, w, 0, -1, h};
    case 4: return {1, 0, 0, 0, -1, h};
    case 5: return {0, 1, 0, 1, 0, 0};
    case 6: return {0, -1, h, 1, 0, 0};
    case 7: return {0, -1, h, -1, 0, w};
    case 8: return {0, 1, 0, -1, 0, w};
    default: return {};
    }
}

PPOrientation PPOrientationCompose(PPOrientation current, PPOrientation applied)
{
    // Rows: current 0 ... 8; columns: applied 0 ... 8. Applying 0 or 1
    // keeps the current value; a current 0 turns as a 1 does.
    static constexpr PPOrientation table[9][9] = {
        {0, 0, 2, 3, 4, 5, 6, 7, 8},
        {1, 1, 2, 3, 4, 5, 6, 7, 8},
        {2, 2, 1, 4, 3, 8, 7, 6, 5},
        {3, 3, 4, 1, 2, 7, 8, 5, 6},
        {4, 4, 3, 2, 1, 6, 5, 8, 7},
        {5, 5, 6, 7, 8, 1, 2, 3, 4},
        {6, 6, 5, 8, 7, 4, 3, 2, 1},
        {7, 7, 8, 5, 6, 3, 4, 1, 2},
        {8, 8, 7, 6, 5, 2, 1, 4, 3},
    };
    if (current > 8 || applied > 8)
        return 0;
    return table[current][applied];
}

PPOrientation PPOrientationInverse(PPOrientation orientation)
{
    if (orientation > 8)
        return 0;
    if (orientation == 6)
        return 8;
    if (orientation == 8)
        return 6;
    return orientation;
}

bool PPOrientationSwapsSides(PPOrientation orientation)
{
    return orientation >= 5 && orientation <= 8;
}
