#include "PCWindowTitleBar.h"

#include "PCControlName.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace {

constexpr int kButtonSpacing = 4;

// Each button family has its colour; the state darkens or greys it.
QColor artworkColour(const QString& name)
{
    QColor base = name.startsWith(QLatin1String("close"))      ? QColor(236, 95, 93)
                  : name.startsWith(QLatin1String("minimize")) ? QColor(244, 190, 79)
                  : name.startsWith(QLatin1String("zoom"))     ? QColor(98, 197, 84)
                                                               : QColor(170, 170, 170);
    if (name.contains(QLatin1String("inactive")) || name.contains(QLatin1String("activenokey")))
        return QColor(120, 120, 120);
    if (name.contains(QLatin1String("-pd-")))
        return base.darker(130);
    if (name.contains(QLatin1String("rollover")))
        return base.lighter(115);
    return base;
}

} // namespace

PCTitleBarButton::PCTitleBarButton(const Images& images, QSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_images(images)
    , m_size(size)
{
    setFixedSize(size);
    setFocusPolicy(Qt::NoFocus);
}

QString PCTitleBarButton::currentImageName() const
{
    if (!isEnabled())
        return m_images.inactive;
    if (isDown())
        return m_images.pressed;
    if (m_hovered)
        return m_images.rollover;
    if (window() && !window()->isActiveWindow())
        return m_images.activeNotKey;
    return m_images.active;
}

QPixmap PCTitleBarButton::artwork(const QString& name, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(artworkColour(name));
    if (name.startsWith(QLatin1String("full")))
        painter.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 2, 2);
    else
        painter.drawEllipse(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return pixmap;
}

void PCTitleBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, artwork(currentImageName(), m_size));
}

void PCTitleBarButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PCTitleBarButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

PCWindowTitleBar::PCWindowTitleBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(m_height);
}

void PCWindowTitleBar::setTrafficLightButtonsLeftMargin(int margin)
{
    m_leftMargin = margin;
    layoutButtons();
}

void PCWindowTitleBar::setFullScreenButtonRightMargin(int margin)
{
    m_rightMargin = margin;
    layoutButtons();
}

void PCWindowTitleBar::setCenterFullScreenButton(bool centre)
{
    m_centerFullScreen = centre;
    layoutButtons();
}

void PCWindowTitleBar::setTitleBarHeight(int height)
{
    m_height = height;
    setFixedHeight(height);
    layoutButtons();
}

void PCWindowTitleBar::setShowsTitle(bool shows)
{
    m_showsTitle = shows;
    update();
}

void PCWindowTitleBar::replaceButton(PCTitleBarButton*& slot, PCTitleBarButton* button)
{
    delete slot;
    slot = button;
    if (slot) {
        slot->setParent(this);
        slot->show();
    }
    layoutButtons();
}

void PCWindowTitleBar::setCloseButton(PCTitleBarButton* button)
{
    replaceButton(m_close, button);
    PCControlName::name(m_close, "ControlName_Window_Close");
    if (m_close)
        connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
}

void PCWindowTitleBar::setMinimizeButton(PCTitleBarButton* button)
{
    replaceButton(m_minimize, button);
    PCControlName::name(m_minimize, "ControlName_Window_Minimize");
    if (m_minimize)
        connect(m_minimize, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
}

void PCWindowTitleBar::setZoomButton(PCTitleBarButton* button)
{
    replaceButton(m_zoom, button);
    PCControlName::name(m_zoom, "ControlName_Window_Zoom");
    if (m_zoom)
        connect(m_zoom, &QAbstractButton::clicked, this, [this] {
            window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
        });
}

void PCWindowTitleBar::setFullScreenButton(PCTitleBarButton* button)
{
    replaceButton(m_fullScreen, button);
    PCControlName::name(m_fullScreen, "ControlName_Window_FullScreen");
    if (m_fullScreen)
        connect(m_fullScreen, &QAbstractButton::clicked, this, [this] {
            window()->isFullScreen() ? window()->showNormal() : window()->showFullScreen();
        });
}

void PCWindowTitleBar::setTitleBarDrawing(Drawing drawing)
{
    m_drawing = std::move(drawing);
    update();
}

void PCWindowTitleBar::layoutButtons()
{
    int x = m_leftMargin;
    for (PCTitleBarButton* button : {m_close, m_minimize, m_zoom}) {
        if (!button)
            continue;
        button->move(x, (m_height - button->height()) / 2);
        x += button->width() + kButtonSpacing;
    }
    if (m_fullScreen) {
        const int y = m_centerFullScreen ? (m_height - m_fullScreen->height()) / 2 : 0;
        m_fullScreen->move(width() - m_rightMargin - m_fullScreen->width(), y);
    }
}

void PCWindowTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_drawing)
        m_drawing(painter, rect());
    if (m_showsTitle && !(m_titleReplacement && m_titleReplacement->isVisible())) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, window()->windowTitle());
    }
}

void PCWindowTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void PCWindowTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The system moves the window where it can (Wayland allows nothing else).
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void PCWindowTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void PCWindowTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    window()->isMaximized() ? window()->showNormal() : window()->showMaximized();
}
