#pragma once
// The image editor's canvas: a white widget on which the editor draws the
// picture and the active tool's overlay. The canvas keeps the editor's y-up
// numbers: origin at the bottom left, y growing upwards, one point a pixel.
// The painter handed to the draw delegate already maps those numbers onto
// the widget, and every mouse position the canvas reports is in them.
#include <QWidget>

// Posted on the default notification centre, the canvas as its object,
// whenever the canvas changes size.
inline const QString NSViewFrameDidChangeNotification = QStringLiteral("NSViewFrameDidChangeNotification");

class DCImageEditView;
class QPainter;

class DCImageEditViewDrawDelegate
{
public:
    // context maps the canvas's y-up points onto the widget; rect is always
    // the whole canvas, whatever part needs painting.
    virtual void imageEditViewDrawWithContext(DCImageEditView* view, QPainter* context, const QRectF& rect) = 0;

protected:
    ~DCImageEditViewDrawDelegate() = default;
};

// Where the canvas sends the events it does not take itself (all of them):
// the editor's view controller, the next responder after the canvas.
class DCImageEditViewEventReceiver
{
public:
    virtual void imageEditViewEvent(DCImageEditView* view, QEvent* event) = 0;

protected:
    ~DCImageEditViewEventReceiver() = default;
};

class DCImageEditView : public QWidget
{
    Q_OBJECT
public:
    explicit DCImageEditView(QWidget* parent = nullptr);

    // Opaque white.
    void fillBackgroundColor();

    DCImageEditViewDrawDelegate* drawDelegate() const { return m_drawDelegate; }
    void setDrawDelegate(DCImageEditViewDrawDelegate* delegate) { m_drawDelegate = delegate; }
    DCImageEditViewEventReceiver* nextResponder() const { return m_nextResponder; }
    void setNextResponder(DCImageEditViewEventReceiver* receiver) { m_nextResponder = receiver; }

    // A widget position as a canvas point (y up), and back.
    QPointF canvasPoint(const QPointF& widgetPosition) const;
    QPointF widgetPosition(const QPointF& canvasPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Neither is owned: the editor clears them before it goes.
    DCImageEditViewDrawDelegate* m_drawDelegate = nullptr;
    DCImageEditViewEventReceiver* m_nextResponder = nullptr;
};
