#include "PCPopupMenuView.h"

#include "CustomMenu.h"
#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"
#include "PCTextColours.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPopupMenuItemHeight = 24;
constexpr qreal kPopupMenuTitlePadding = 40;

QFont popupMenuSystemFont()
{
    return QApplication::font();
}

// The open menu whose current item opened this submenu; null for a menu
// that no item opened.
QMenu* openerOf(const QMenu* submenu)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* menu = qobject_cast<QMenu*>(window);
        if (menu && menu != submenu && menu->isVisible() && menu->activeAction()
            && menu->activeAction()->menu() == submenu)
            return menu;
    }
    return nullptr;
}

// The menu and every menu up the chain that opened it: what choosing an
// item closes in any menu.
QList<QPointer<QMenu>> menuChain(QMenu* menu)
{
    QList<QPointer<QMenu>> chain;
    for (QMenu* current = menu; current && !chain.contains(current); current = openerOf(current))
        chain.append(current);
    return chain;
}

} // namespace

PCPopupMenuView::PCPopupMenuView(QWidget* parent)
    : QWidget(parent)
{
}

PCPopupMenuView::PCPopupMenuView(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    init(title, 0);
    setFrameWidth(int(menuViewSize().width()));
}

PCPopupMenuView::PCPopupMenuView(const QString& title, const QFont& font, QWidget* parent)
    : PCPopupMenuView(title, font, title, parent)
{
}

PCPopupMenuView::PCPopupMenuView(const QString& title, const QFont& font, const QString& widthString,
                                 QWidget* parent)
    : QWidget(parent)
{
    init(title, int(OBLTextMeasure::width(widthString, font) + kPopupMenuTitlePadding));
}

void PCPopupMenuView::init(const QString& title, int width)
{
    m_title = title;
    setFont(popupMenuSystemFont());
    m_frame = QSize(width, kPopupMenuItemHeight);
    resize(m_frame);
}

QAction* PCPopupMenuView::menuItem() const
{
    return m_item;
}

QColor PCPopupMenuView::highlightColor()
{
    return PCTextColours::blue();
}

void PCPopupMenuView::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void PCPopupMenuView::setTitleOffset(qreal offset)
{
    m_titleOffset = offset;
    update();
}

QColor PCPopupMenuView::titleColor() const
{
    if (m_item && !m_item->isEnabled())
        return QColor(170, 170, 170);
    return m_isSelected ? highlightColor() : QColor(Qt::black);
}

QSizeF PCPopupMenuView::menuViewSize() const
{
    return {OBLTextMeasure::width(m_title, popupMenuSystemFont()) + kPopupMenuTitlePadding,
            QFontMetricsF(popupMenuSystemFont()).height()};
}

void PCPopupMenuView::setFrameWidth(int width)
{
    m_frame = QSize(width, m_frame.isValid() ? m_frame.height() : kPopupMenuItemHeight);
    resize(m_frame);
    updateGeometry();
    // A menu keeps its items' places until one of its actions changes.
    if (QMenu* menu = enclosingMenu(); menu && m_item) {
        QActionEvent changed(QEvent::ActionChanged, m_item);
        QCoreApplication::sendEvent(menu, &changed);
    }
}

QMenu* PCPopupMenuView::enclosingMenu() const
{
    return qobject_cast<QMenu*>(parentWidget());
}

void PCPopupMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The title sits 2 below the top edge, as the item is laid out bottom up
    // from -2.
    const QRectF titleRect(m_titleOffset, 2, width() - m_titleOffset, height());
    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, titleRect.width()));
    if (!m_item || !m_item->isEnabled() || !m_item->menu())
        return;
    const QImage arrow = imageNamed_2(m_isSelected ? QStringLiteral("icon_openchild_hover")
                                                   : QStringLiteral("icon_openchild_normal"));
    // (width - 12, 10, 4, 7) counted from the bottom edge.
    painter.drawImage(QRectF(width() - 12, height() - 10 - 7, 4, 7), arrow);
}

void PCPopupMenuView::enterEvent(QEnterEvent* event)
{
    // The menu draws nothing for an item that is a view, but it opens the
    // submenu of its current item.
    QMenu* menu = enclosingMenu();
    if (menu && m_item && menu->isVisible())
        menu->setActiveAction(m_item);
    QWidget::enterEvent(event);
}

void PCPopupMenuView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    QAction* item = m_item;
    if (!item)
        return;
    if (item->menu()) {
        if (QMenu* menu = enclosingMenu(); menu && item->isEnabled())
            menu->setActiveAction(item);
        return;
    }
    QList<QPointer<QMenu>> chain;
    if (QMenu* menu = enclosingMenu()) {
        const auto actions = menu->actions();
        for (QAction* action : actions) {
            if (PCPopupMenuView* view = CustomMenu::menuItemView(action))
                view->setSelected(false);
        }
        chain = menuChain(menu);
    }
    // The menus go away at once, and the action runs once they (and any
    // loop they ran) are gone. They are closed, which deletes a menu made to
    // go on closing, with its items, only after the action has run; a call
    // aimed at an item that died otherwise is dropped.
    for (const QPointer<QMenu>& menu : chain)
        menu->hide();
    if (item->isEnabled()) {
        setSelected(true);
        QMetaObject::invokeMethod(item, [item] { item->trigger(); }, Qt::QueuedConnection);
    }
    if (!chain.isEmpty()) {
        QMetaObject::invokeMethod(
            qApp,
            [chain] {
                for (const QPointer<QMenu>& menu : chain) {
                    if (menu)
                        menu->close();
                }
            },
            Qt::QueuedConnection);
    }
}

void PCPopupMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    // The menu must not take the release for a click of its own.
    event->accept();
}

void PCPopupMenuView::changeEvent(QEvent* event)
{
    // The widget action disables its widget with the item, but a disabled
    // item still takes its click (it closes the menu); how it draws follows
    // the item, not the widget.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setEnabled(true);
    QWidget::changeEvent(event);
}
