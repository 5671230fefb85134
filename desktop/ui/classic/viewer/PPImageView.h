#pragma once
// The photo page's OpenGL view (compatibility profile 2.1, drawing in step
// with the display): one image, at most one editing tool, the zoomed size
// and scroll position (PPImageViewModel), the wheel and the arrow keys,
// quarter turns, the cursor and an optional resize grip.
//
// Everything but the drawing works without a context: a view that is never
// shown zooms, scrolls and passes events to its tool all the same.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PPImageDelegate.h"
#include "PPImageViewModel.h"

#include <QColor>
#include <QOpenGLWidget>

#include <memory>
#include <optional>

class PPEditingTool;
class PPImage;
class PPImageView;
class QMouseEvent;
class QOpenGLFunctions_2_1;

// Sent without asking whether the delegate answers them.
class PPImageViewDelegate
{
public:
    virtual ~PPImageViewDelegate() = default;
    virtual void ppImageViewImageDidChange(PPImageView* view, PPImage* image) = 0;
    virtual void ppImageViewImageSizeDidChange(PPImageView* view, PPImage* image) = 0;
    virtual void ppImageViewImagePropertiesDidChange(PPImageView* view, PPImage* image) = 0;
};

class PPImageViewContextMenuDelegate
{
public:
    virtual ~PPImageViewContextMenuDelegate() = default;
    virtual void contextMenu(PPImageView* view, QMouseEvent* event) = 0;
};

class PPImageView : public QOpenGLWidget, public PPImageDelegate
{
    Q_OBJECT
public:
    // The grip's corner that does not count as the tool's area.
    static constexpr int kResizeCornerSide = 15;
    static constexpr int kResizeGripSide = 16;
    // Points per second while an arrow key is held.
    static constexpr int kKeyboardScrollSpeed = 1500;

    explicit PPImageView(QWidget* parent = nullptr);
    ~PPImageView() override;

    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }

    double zoomValue() const { return model().zoomValue; }
    void zoom(double factor);
    void zoomToActual();
    void zoomToFit();
    void rotateLeft();
    void rotateRight();

    void ppImageLoadingProgress(PPImage* image) override;
    void ppImageDidChange(PPImage* image) override;
    void ppImageSizeDidChange(PPImage* image) override;
    void ppImagePropertiesDidChange(PPImage* image) override;

    void invalidate();
    void invalidateTool();
    void invalidateImageAndTool();
    void updateCursorForMousePosition(QPointF point);

    QPoint focus() const { return model().focus(); }
    // The point of the zoomed image to bring to the centre (not keyboard focus).
    void setFocus(QPointF point);
    using QWidget::setFocus;
    QRect imageRect() const;
    PPMatrix imageToViewTransformMatrix() const;
    PPMatrix viewToImageTransformMatrix() const;

    PPImageViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PPImageViewDelegate* delegate) { m_delegate = delegate; }
    void setContextMenuDelegate(PPImageViewContextMenuDelegate* delegate) { m_contextMenuDelegate = delegate; }
    PPImage* image() const { return m_image.get(); }
    void setImage(std::shared_ptr<PPImage> image);
    PPEditingTool* tool() const { return m_tool.get(); }
    void setTool(std::shared_ptr<PPEditingTool> tool);
    void setImageSize(double width, double height);
    void setDrawResizeCorner(bool draw) { m_drawresize = draw; }
    void setCursorShouldHide(bool hide);
    void hideCursor();

    // The frame as drawn last (read back from the frame buffer).
    QImage copyGLtoQuartz();

    // Valid while the view draws (its context current): for the tool's overlay.
    QOpenGLFunctions_2_1* gl() const { return m_gl; }

    const PPImageViewModel& model() const;
    bool isLowQuality() const { return m_lowquality; }
    bool isScrolling() const { return m_scrolltimer != 0; }
    bool isCursorHidden() const { return m_cursorHidden; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The grip's texture goes while the context that made it is current;
    // the functions of a context that has gone are never called again.
    void releaseGL();
    void reshape();
    PPImageViewModel& liveModel();
    void turn(PPOrientation applied);
    void imageSizeDidChange();
    void mouseDown(QPointF point, int clickCount);
    void drawResizeHandle();
    void startScrolling();
    void stopScrolling();
    void scroll();
    void cancelHideCursor();
    void applyCursor();
    QSize imageSize() const;
    QPointF pointerPosition() const;

    std::shared_ptr<PPImage> m_image;
    std::shared_ptr<PPEditingTool> m_tool;
    // Follows the widget's size when read (see model()).
    mutable PPImageViewModel m_model;
    bool m_invalidated = false;
    bool m_drawresize = false;
    bool m_hidecursor = false;
    bool m_lowquality = false;
    bool m_inside = false;
    bool m_clicking = false;
    bool m_up = false;
    bool m_down = false;
    bool m_left = false;
    bool m_right = false;
    // The clock the timers run on, kept so they stop on the same one.
    std::shared_ptr<OBLClock> m_clock;
    OBLClock::TimerId m_scrolltimer = 0;
    OBLClock::TimerId m_hidetimer = 0;
    OBLClock::TimePoint m_prevtime;
    unsigned m_resizetex = 0;
    QColor m_backgroundColor = Qt::black;
    PPImageViewDelegate* m_delegate = nullptr;
    PPImageViewContextMenuDelegate* m_contextMenuDelegate = nullptr;
    QOpenGLFunctions_2_1* m_gl = nullptr;
    std::optional<QPointF> m_lastMousePosition;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    bool m_cursorHidden = false;
    OBLMainThreadHops m_hops;
};
