#pragma once
// The movie view: holds the picture widget of the movie it shows, filled
// with a colour around it, and tells its delegate of double clicks and of
// the pointer's moves, entries and exits. Main thread.
#include <QColor>
#include <QPointer>
#include <QWidget>

class PCQTMovieView;
class QVMoviePlayerPort;

class PCQTMovieViewDelegate
{
public:
    virtual ~PCQTMovieViewDelegate() = default;
    virtual void movieViewDoubleClicked(PCQTMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewMouseMoved(PCQTMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewMouseEntered(PCQTMovieView* view) { Q_UNUSED(view) }
    virtual void movieViewMouseExited(PCQTMovieView* view) { Q_UNUSED(view) }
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

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placePicture();

    QVMoviePlayerPort* m_movie = nullptr;
    QPointer<QWidget> m_picture;
    PCQTMovieViewDelegate* m_delegate = nullptr;
    QColor m_fillColor = Qt::white;
    bool m_editable = false;
    bool m_controllerVisible = false;
    bool m_preservesAspectRatio = true;
};
