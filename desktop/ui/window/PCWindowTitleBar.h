#pragma once
// The main window's own title bar (the window is frameless): the window
// buttons on the left, an optional full-screen button on the right, the
// title, and a drawing the application installs. Dragging the bar moves the
// window; a double click zooms it.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

// A window button with five images: active, active in a window that is not
// the key window, inactive, pressed and rollover.
class PCTitleBarButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Images
    {
        QString active, activeNotKey, inactive, pressed, rollover;
    };
    PCTitleBarButton(const Images& images, QSize size, QWidget* parent = nullptr);

    const Images& images() const { return m_images; }
    // The image name in force for the button's state.
    QString currentImageName() const;
    QSize sizeHint() const override { return m_size; }

    // Our own artwork, drawn under the names the images go by.
    static QPixmap artwork(const QString& name, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Images m_images;
    QSize m_size;
    bool m_hovered = false;
};

class PCWindowTitleBar : public QWidget
{
    Q_OBJECT
public:
    using Drawing = std::function<void(QPainter&, const QRect&)>;

    explicit PCWindowTitleBar(QWidget* parent = nullptr);

    void setTrafficLightButtonsLeftMargin(int margin);
    int trafficLightButtonsLeftMargin() const { return m_leftMargin; }
    void setFullScreenButtonRightMargin(int margin);
    void setCenterFullScreenButton(bool centre);
    void setTitleBarHeight(int height);
    int titleBarHeight() const { return m_height; }
    void setShowsTitle(bool shows);
    // The bar takes the buttons; null removes one.
    void setCloseButton(PCTitleBarButton* button);
    void setMinimizeButton(PCTitleBarButton* button);
    void setZoomButton(PCTitleBarButton* button);
    void setFullScreenButton(PCTitleBarButton* button);
    PCTitleBarButton* closeButton() const { return m_close; }
    PCTitleBarButton* minimizeButton() const { return m_minimize; }
    PCTitleBarButton* zoomButton() const { return m_zoom; }
    PCTitleBarButton* fullScreenButton() const { return m_fullScreen; }
    void setTitleBarDrawing(Drawing drawing);
    // A picture shown in the title's place (the maker's logo, a child of the
    // bar): while it is visible the title text is not drawn.
    void setTitleReplacement(QWidget* replacement) { m_titleReplacement = replacement; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void replaceButton(PCTitleBarButton*& slot, PCTitleBarButton* button);
    void layoutButtons();

    int m_leftMargin = 0;
    int m_rightMargin = 0;
    bool m_centerFullScreen = false;
    int m_height = 22;
    bool m_showsTitle = true;
    PCTitleBarButton* m_close = nullptr;
    PCTitleBarButton* m_minimize = nullptr;
    PCTitleBarButton* m_zoom = nullptr;
    PCTitleBarButton* m_fullScreen = nullptr;
    Drawing m_drawing;
    QPointer<QWidget> m_titleReplacement;
    QPoint m_dragOffset;
};
