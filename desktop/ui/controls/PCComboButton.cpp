#include "PCComboButton.h"

#include "CustomMenu.h"
#include "OBLTextMeasure.h"
#include "PCComboButtonCell.h"
#include "PCPopupMenu.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidgetAction>

#include <cmath>

PCComboButton::PCComboButton(QWidget* parent)
    : PCComboButton(0, std::make_unique<PCComboButtonCell>(), parent)
{
}

PCComboButton::PCComboButton(qint64 selectedIndex, std::unique_ptr<PCComboButtonCell> cell, QWidget* parent)
    : QAbstractButton(parent),
      m_cell(std::move(cell)),
      m_selectedIndex(selectedIndex)
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    setFont(font);
    setText(QString());
    connect(this, &QAbstractButton::clicked, this, [this] { popupMenu(this); });
}

PCComboButton::~PCComboButton() = default;

void PCComboButton::setAction(Action selector, QObject* target)
{
    m_selector = std::move(selector);
    m_target = target;
}

void PCComboButton::addItemWithObjectValue(const QString& value)
{
    m_comboItems.append(value);
    updateGeometry();
}

void PCComboButton::removeAllItems()
{
    if (m_comboMenu)
        m_comboMenu->clear();
    m_comboItems.clear();
    updateGeometry();
}

void PCComboButton::selectItemAtIndex(qint64 index)
{
    if (index < 0 || index >= m_comboItems.size())
        return;
    setText(m_comboItems.at(index));
    if (m_comboMenu)
        CustomMenu::selectMenuItem(m_comboMenu, index);
    m_selectedIndex = index;
    update();
}

void PCComboButton::selectItemWithObjectValue(const QString& value)
{
    const qint64 index = m_comboItems.indexOf(value);
    if (index >= 0)
        selectItemAtIndex(index);
}

QString PCComboButton::objectValueOfSelectedItem() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_comboItems.size())
        return {};
    return m_comboItems.at(m_selectedIndex);
}

void PCComboButton::fitToContent()
{
    qreal widest = width() - 36;
    for (const QString& value : std::as_const(m_comboItems))
        widest = std::max(widest, OBLTextMeasure::width(value, font()));
    resize(int(std::ceil(widest + 36)), height());
}

QMenu* PCComboButton::makeComboMenu()
{
    return new PCPopupMenu(this);
}

QMenu* PCComboButton::comboMenu()
{
    if (!m_comboMenu)
        m_comboMenu = makeComboMenu();
    if (!m_comboMenu)
        return nullptr;
    if (m_comboMenu->actions().isEmpty()) {
        for (qint64 i = 0; i < m_comboItems.size(); ++i) {
            QWidgetAction* item = CustomMenu::addCustomItemWithTitle(m_comboMenu, m_comboItems.at(i), QString(),
                                                                     i == m_selectedIndex);
            connect(item, &QAction::triggered, this, [this, item] { comboMenuClicked(item); });
        }
    }
    CustomMenu::setMenuMinWidth(m_comboMenu, width());
    CustomMenu::setMenuTitleOffset(m_comboMenu, 8);
    return m_comboMenu;
}

void PCComboButton::popupMenu(QObject* sender)
{
    QMenu* menu = comboMenu();
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!menu || !anchor)
        return;
    menu->exec(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
}

void PCComboButton::comboMenuClicked(QAction* item)
{
    if (!item)
        return;
    for (qint64 i = 0; i < m_comboItems.size(); ++i) {
        if (m_comboItems.at(i) != item->text() || i == m_selectedIndex)
            continue;
        selectItemAtIndex(i);
        if (m_selector && m_target)
            m_selector(this);
        return;
    }
}

QSize PCComboButton::sizeHint() const
{
    // Room for the widest choice beside the arrow, as fitToContent gives
    // it: a layout would otherwise cut "Phone Storage" to "Phone Stor…".
    qreal widest = 120 - 36;
    for (const QString& value : std::as_const(m_comboItems))
        widest = std::max(widest, OBLTextMeasure::width(value, font()));
    return {int(std::ceil(widest + 36)), 24};
}

bool PCComboButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QRectF expansion = PCComboButtonCell::expansionFrameWithFrame(QRectF(rect()), text());
        if (!expansion.isEmpty()) {
            QToolTip::showText(mapToGlobal(expansion.topLeft().toPoint()), text(), this);
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void PCComboButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell->drawWithFrame(painter, QRectF(rect()), text(), font());
}
