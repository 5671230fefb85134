#pragma once
// A colour handed to OpenGL's fixed pipeline: as the drawing colour, with
// an alpha of the caller's, or as the clear colour. A context with the
// compatibility profile must be current.
class QColor;
class QOpenGLFunctions_2_1;

class PPColorGL
{
public:
    PPColorGL() = delete;

    static void glSet(QOpenGLFunctions_2_1* gl, const QColor& color);
    static void glSetWithAlpha(QOpenGLFunctions_2_1* gl, const QColor& color, float alpha);
    static void glSetForClear(QOpenGLFunctions_2_1* gl, const QColor& color);
};
