#include "OBLViewFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

qreal parentHeightOf(const QWidget* view)
{
    if (const QWidget* parent = view->parentWidget())
        return parent->height();
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace

namespace OBLViewFrame {

QRect toQt(const QRectF& frame, qreal parentHeight)
{
    const qreal top = parentHeight - (frame.y() + frame.height());
    return QRect(int(std::lround(frame.x())), int(std::lround(top)), int(std::lround(frame.width())),
                 int(std::lround(frame.height())));
}

QRectF fromQt(const QRect& geometry, qreal parentHeight)
{
    return QRectF(geometry.x(), parentHeight - (geometry.y() + geometry.height()), geometry.width(),
                  geometry.height());
}

QRectF frame(const QWidget* view)
{
    if (!view)
        return {};
    return fromQt(view->geometry(), parentHeightOf(view));
}

void setFrame(QWidget* view, const QRectF& frame)
{
    if (!view)
        return;
    view->setGeometry(toQt(frame, parentHeightOf(view)));
}

QRectF bounds(const QWidget* view)
{
    if (!view)
        return {};
    return QRectF(0, 0, view->width(), view->height());
}

} // namespace OBLViewFrame
