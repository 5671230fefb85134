#pragma once
// An image of a given displayed size without pixels, and the mouse and key
// events a view receives, sent straight to a view that is never shown (so
// no OpenGL context is made).
#include "PPImage.h"
#include "PPImageView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace viewviewtest {

class SizedImage final : public PPImage
{
public:
    SizedImage(int width, int height) { setRawSize(width, height); }
};

inline std::shared_ptr<PPImage> sizedImage(int width, int height)
{
    return std::make_shared<SizedImage>(width, height);
}

// A view of the size that has never been shown.
inline std::unique_ptr<PPImageView> viewOfSize(int width, int height)
{
    auto view = std::make_unique<PPImageView>();
    view->resize(width, height);
    return view;
}

inline void sendMouse(PPImageView& view, QEvent::Type type, QPointF point, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, view.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

inline void press(PPImageView& view, QPointF point, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(view, QEvent::MouseButtonPress, point, button, button);
}

inline void drag(PPImageView& view, QPointF point)
{
    sendMouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}

inline void release(PPImageView& view, QPointF point)
{
    sendMouse(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

inline void move(PPImageView& view, QPointF point)
{
    sendMouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}

inline void key(PPImageView& view, QEvent::Type type, int code, bool autoRepeat = false)
{
    QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&view, &event);
}

} // namespace viewviewtest
