#include "PPColorGL.h"

#include <QColor>
#include <QOpenGLFunctions_2_1>

void PPColorGL::glSet(QOpenGLFunctions_2_1* gl, const QColor& color)
{
    glSetWithAlpha(gl, color, float(color.alphaF()));
}

void PPColorGL::glSetWithAlpha(QOpenGLFunctions_2_1* gl, const QColor& color, float alpha)
{
    const QColor rgb = color.toRgb();
    gl->glColor4f(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), alpha);
}

void PPColorGL::glSetForClear(QOpenGLFunctions_2_1* gl, const QColor& color)
{
    const QColor rgb = color.toRgb();
    gl->glClearColor(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF()));
}
