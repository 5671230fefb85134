#include "PCMenuItemView.h"

#include "PCMenuItem.h"
#include "PCTextColours.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace {

// Where the interface places the icon and the title.
constexpr int kMenuItemIconX = 10;
constexpr int kMenuItemIconSize = 16;
constexpr int kMenuItemTitleX = 34;

} // namespace

PCMenuItemView::PCMenuItemView(QWidget* parent)
    : QWidget(parent),
      m_menuIcon(new QLabel(this)),
      m_menuTitle(new QLabel(this)),
      m_hoverColor(PCTextColours::blue())
{
}

PCMenuItemView::~PCMenuItemView()
{
    disconnect(m_titleWatch);
}

void PCMenuItemView::setBgColor(const QColor& color)
{
    m_bgColor = color;
    update();
}

void PCMenuItemView::setMenuItem(std::shared_ptr<PCMenuItem> item)
{
    if (item != m_menuItem) {
        disconnect(m_titleWatch);
        m_menuItem = std::move(item);
        if (m_menuItem) {
            m_titleWatch = connect(m_menuItem.get(), &PCMenuItem::menuTitleChanged, this,
                                   [this] { showTitle(m_menuItem->normalTitle()); });
            setAcceptDrops(m_menuItem->isEnableDragDrop());
            showNormal();
        }
    }
    layoutCellView();
}

void PCMenuItemView::showTitle(const PCMenuTitle& title)
{
    m_menuTitle->setFont(title.font);
    QPalette palette = m_menuTitle->palette();
    palette.setColor(QPalette::WindowText, title.color.isValid() ? title.color : QColor(Qt::black));
    m_menuTitle->setPalette(palette);
    m_menuTitle->setAlignment(title.alignment | Qt::AlignVCenter);
    m_menuTitle->setText(QFontMetricsF(title.font).elidedText(title.text, Qt::ElideMiddle, m_menuTitle->width()));
}

void PCMenuItemView::showNormal()
{
    m_showsHover = false;
    if (!m_menuItem)
        return;
    m_menuIcon->setPixmap(QPixmap::fromImage(m_menuItem->normalIcon()));
    showTitle(m_menuItem->normalTitle());
}

void PCMenuItemView::layoutCellView()
{
    const int h = height();
    m_menuIcon->setGeometry(kMenuItemIconX, (h - kMenuItemIconSize) / 2, kMenuItemIconSize, kMenuItemIconSize);
    const bool hasIcon = m_menuItem && !m_menuItem->normalIcon().isNull();
    // Without an icon the title takes the icon's place.
    const int titleX = hasIcon ? kMenuItemTitleX : kMenuItemIconX;
    m_menuTitle->setGeometry(titleX, 0, std::max(0, width() - titleX - 8), h);
    m_menuIcon->setVisible(hasIcon);
    if (m_menuItem)
        showTitle(m_showsHover ? m_menuItem->hoverTitle() : m_menuItem->normalTitle());
}

void PCMenuItemView::resizeEvent(QResizeEvent*)
{
    layoutCellView();
}

void PCMenuItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bgColor.isValid() ? m_bgColor : QColor(240, 240, 240));
}

void PCMenuItemView::leaveEvent(QEvent* event)
{
    m_isInside = false;
    update();
    QWidget::leaveEvent(event);
}

void PCMenuItemView::wheelEvent(QWheelEvent* event)
{
    m_isInside = false;
    update();
    event->ignore();
}

void PCMenuItemView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

void PCMenuItemView::dragEnterEvent(QDragEnterEvent* event)
{
    const bool takes = m_menuItem && m_menuItem->isEnableDragDrop() && rect().contains(event->position().toPoint())
                       && std::any_of(m_menuItem->dragDropType().cbegin(), m_menuItem->dragDropType().cend(),
                                      [event](const QString& type) { return event->mimeData()->hasFormat(type); });
    if (!takes) {
        event->ignore();
        return;
    }
    m_showsHover = true;
    if (!m_menuItem->hoverIcon().isNull())
        m_menuIcon->setPixmap(QPixmap::fromImage(m_menuItem->hoverIcon()));
    if (!m_menuItem->hoverTitle().text.isNull())
        showTitle(m_menuItem->hoverTitle());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PCMenuItemView::dragLeaveEvent(QDragLeaveEvent*)
{
    showNormal();
}

void PCMenuItemView::dropEvent(QDropEvent* event)
{
    showNormal();
    const bool taken = m_itemViewDelegate && m_itemViewDelegate->performDragOperation(this, event);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
