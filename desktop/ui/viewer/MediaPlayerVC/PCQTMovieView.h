#pragma once
// The movie view: holds the picture widget of the movie it shows, filled
// with a colour around it, and tells its delegate of double clicks and of
// the pointer's moves, entries and exits. A single click does nothing (it
// never pauses the movie); the wheel, keyboard focus and the context menu
// are refused. Main thread.
#include <QColor>
#include <QPointer>
#include <QWidget>

class PCQTMovieView;
class QEvent;
class QMouseEvent;
class QVMoviePlayerPort;

// The double click is every delegate's; the pointer's moves, entries and
// exits only those whose answers() takes them (none by default), the others
// leaving them to the view's own handling.
class PCQTMovieViewDelegate
{
public:
    enum class Method { movieViewMouseMoved, movieViewMouseEntered, movieViewMouseExited };

    virtual ~PCQTMovieViewDelegate() = default;
    virtual bool answers(Method method) const
    {
        Q_UNUSED(method)
        return false;
    }
    virtual void movieViewDoubleClicked(PCQTMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewMouseMoved(PCQTMovieView* view, QMouseEvent* event)
    {
        Q_UNUSED(view)
        Q_UNUSED(event)
    }
    // event: null when the view tells itself where the pointer is after its
    // tracking was set up anew.
    virtual void movieViewMouseEntered(PCQTMovieView* view, QEvent* event)
    {
        Q_UNUSED(view)
        Q_UNUSED(event)
    }
    virtual void movieViewMouseExited(PCQTMovieView* view, QEvent* event)
    {
        Q_UNUSED(view)
        Q_UNUSED(event)
    }
};

class PCQTMovieView : public QWidget
{
    Q_OBJECT
public:
    explicit PCQTMovieView(QWidget* parent = nullptr);
    ~PCQTMovieView() override;

    // Not owned. A movie without pictures (or none) leaves the view empty.
    void setMovie(QVMoviePlayerPort* movie);
    QVMoviePlayerPort* movie() const { return m_movie; }
    void setQtMovieViewDelegate(PCQTMovieViewDelegate* delegate) { m_delegate = delegate; }
    PCQTMovieViewDelegate* qtMovieViewDelegate() const { return m_delegate; }

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void setFillColor(const QColor& color);
    QColor fillColor() const { return m_fillColor; }
    void setControllerVisible(bool visible) { m_controllerVisible = visible; }
    bool isControllerVisible() const { return m_controllerVisible; }
    // Keep the movie's aspect ratio (true) or stretch it to the view.
    void setPreservesAspectRatio(bool preserves);
    bool preservesAspectRatio() const { return m_preservesAspectRatio; }

    // What the tracking of the pointer does when it is set up anew (shown,
    // resized): the view tells itself whether the pointer is inside.
    void updateTrackingAreas();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placePicture();
    void mouseEntered(QEvent* event);
    void mouseExited(QEvent* event);

    QVMoviePlayerPort* m_movie = nullptr;
    QPointer<QWidget> m_picture;
    PCQTMovieViewDelegate* m_delegate = nullptr;
    QColor m_fillColor = Qt::white;
    bool m_editable = false;
    bool m_controllerVisible = false;
    bool m_preservesAspectRatio = true;
};
