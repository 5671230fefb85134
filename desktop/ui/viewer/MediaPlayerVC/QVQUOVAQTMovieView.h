#pragma once
// The movie view of a highlight video: hosts the movie port's picture
// widget. It takes no keyboard focus, no wheel and no pointer moves, and has
// no context menu, so the page's keys and right clicks stay the page's.
#include <QColor>
#include <QPointer>
#include <QWidget>

class QVMoviePlayerPort;

class QVQUOVAQTMovieView : public QWidget
{
    Q_OBJECT
public:
    explicit QVQUOVAQTMovieView(QWidget* parent = nullptr);
    ~QVQUOVAQTMovieView() override;

    // Not owned; null takes the movie out. The port's picture widget becomes
    // a child of this view while the movie is set.
    void setMovie(QVMoviePlayerPort* movie);
    // Out of line: the pointer's conversion needs the port's whole type.
    QVMoviePlayerPort* movie() const;
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void setFillColor(const QColor& color);
    QColor fillColor() const { return m_fillColor; }
    void setControllerVisible(bool visible) { m_controllerVisible = visible; }
    bool isControllerVisible() const { return m_controllerVisible; }
    void setPreservesAspectRatio(bool preserves);
    bool preservesAspectRatio() const { return m_preservesAspectRatio; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placePicture();

    QPointer<QVMoviePlayerPort> m_movie;
    QPointer<QWidget> m_picture;
    QColor m_fillColor = Qt::white;
    bool m_editable = false;
    bool m_controllerVisible = false;
    bool m_preservesAspectRatio = true;
};
