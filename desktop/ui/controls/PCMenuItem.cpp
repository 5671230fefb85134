#include "PCMenuItem.h"

#include <QApplication>

PCMenuItem::PCMenuItem(QObject* parent)
    : QObject(parent)
{
}

QFont PCMenuItem::titleAttribute()
{
    return QApplication::font();
}

void PCMenuItem::setMenuTitle(const QString& title, const QColor& normalColor, const QColor& highlightColor,
                              Qt::Alignment alighment, const QFont& font)
{
    m_normalTitle = {title, normalColor, font, alighment};
    m_hoverTitle = {title, highlightColor, font, alighment};
    setMenuTitle(title);
}

void PCMenuItem::setMenuTitle(const QString& title)
{
    m_menuTitle = title;
    emit menuTitleChanged();
}

void PCMenuItem::setMenuColor(const QColor& color, const QColor& highlightColor)
{
    m_bgColor = color;
    m_highlightColor = highlightColor;
}

void PCMenuItem::setMenuIcon(const QImage& normal, const QImage& hover)
{
    m_normalIcon = normal;
    m_hoverIcon = hover;
}
