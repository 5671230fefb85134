#include "PCPopupMenuButton.h"

#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kPopupButtonArrow = QStringLiteral("leftmenu_arrow_close_normal");

PCPopupMenuButton::FocusTarget& popupButtonFocusTarget()
{
    static PCPopupMenuButton::FocusTarget target;
    return target;
}

} // namespace

PCPopupMenuButton::PCPopupMenuButton(QWidget* parent)
    : QAbstractButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { popupMenu(this); });
}

PCPopupMenuButton::~PCPopupMenuButton() = default;

QMenu* PCPopupMenuButton::popupMenu() const
{
    return m_popupMenu;
}

void PCPopupMenuButton::setPopupMenu(QMenu* menu)
{
    if (m_popupMenu && m_popupMenu != menu && m_popupMenu->parent() == this)
        m_popupMenu->deleteLater();
    m_popupMenu = menu;
    // A menu handed over without a parent lives as long as the button.
    if (menu && !menu->parent())
        menu->setParent(this, menu->windowFlags());
}

void PCPopupMenuButton::setButtonTitle(const QString& title, quint64 align)
{
    setButtonTitle(title, align, QApplication::font());
}

void PCPopupMenuButton::setButtonTitle(const QString& title, quint64 align, const QFont& font)
{
    m_cell.setTextAlignment(align);
    setFont(font);
    setText(title);
    update();
}

qreal PCPopupMenuButton::titleWidth() const
{
    return OBLTextMeasure::width(text(), font());
}

QRectF PCPopupMenuButton::clickArea() const
{
    const qreal reach = titleWidth() + 24;
    switch (m_cell.textAlignment()) {
    case PCPopupButtonCell::AlignmentRight:
        return {width() - reach, 0, reach, qreal(height())};
    case PCPopupButtonCell::AlignmentLeft:
        return {0, 0, reach, qreal(height())};
    default:
        return QRectF(rect());
    }
}

void PCPopupMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (!clickArea().contains(event->position())) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void PCPopupMenuButton::popupMenu(QObject*)
{
    QMenu* menu = m_popupMenu;
    if (!menu)
        return;
    // Top-left of the menu at the button's bottom-left corner.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (m_cell.textAlignment() == PCPopupButtonCell::AlignmentRight)
        at.setX(mapToGlobal(QPoint(width(), 0)).x() - menu->sizeHint().width());
    menu->exec(at);
    if (const FocusTarget& target = popupButtonFocusTarget()) {
        if (QWidget* page = target())
            page->setFocus(Qt::PopupFocusReason);
    }
}

void PCPopupMenuButton::setFocusAfterMenu(FocusTarget target)
{
    popupButtonFocusTarget() = std::move(target);
}

QSize PCPopupMenuButton::sizeHint() const
{
    return {int(titleWidth()) + 24, 20};
}

void PCPopupMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.draw(painter, QRectF(rect()), text(), font(), imageNamed_2(kPopupButtonArrow));
}
