#pragma once
// The editor's tests: pictures drawn by Qt into a temporary folder, an
// editor with its canvas at a given size, and mouse events sent to the
// canvas as Qt delivers them.
#include "DCEditableImage.h"
#include "DCImageEditViewController.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace imageeditortest {

// A PNG of one colour (PNG: the pixels read back exactly).
inline QString solidPicture(const QTemporaryDir& folder, const QString& name, const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG")) << qPrintable(path);
    return path;
}

inline std::shared_ptr<DCEditableImage> editableImage(const QString& path)
{
    auto image = DCEditableImage::initWithURL(QUrl::fromLocalFile(path));
    EXPECT_TRUE(image) << qPrintable(path);
    return image;
}

// An editor whose canvas is canvasSize, shown (offscreen), with image loaded.
inline std::shared_ptr<DCImageEditViewController> editorOn(const QSize& canvasSize,
                                                           std::shared_ptr<DCEditableImage> image)
{
    auto editor = OBLViewController::make<DCImageEditViewController>();
    editor->canvas()->resize(canvasSize);
    editor->canvas()->show();
    editor->resetCurrentImage(std::move(image));
    return editor;
}

inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press, two moves and the release, in widget coordinates (y down).
inline void drag(QWidget* canvas, const QPoint& from, const QPoint& to)
{
    sendMouse(canvas, QEvent::MouseButtonPress, from);
    sendMouse(canvas, QEvent::MouseMove, (from + to) / 2);
    sendMouse(canvas, QEvent::MouseMove, to);
    sendMouse(canvas, QEvent::MouseButtonRelease, to);
}

inline bool near(QRgb actual, QRgb expected, int tolerance = 6)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace imageeditortest
