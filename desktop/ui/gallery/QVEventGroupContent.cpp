#include "QVEventGroupContent.h"

QVEventGroupContent::QVEventGroupContent(QString title, Range itemRange)
{
    setTitle(std::move(title));
    setItemRange(itemRange);
}

void QVEventGroupContent::setTitle(QString value)
{
    m_title = std::move(value);
    // The grid draws a header from its group's value.
    header = m_title;
}

void QVEventGroupContent::setItemRange(Range value)
{
    m_itemRange = value;
    itemCount = value.length;
}
