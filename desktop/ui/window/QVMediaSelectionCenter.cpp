#include "QVMediaSelectionCenter.h"

#include "OBLSingleton.h"

std::shared_ptr<QVMediaSelectionCenter> QVMediaSelectionCenter::sharedQVMediaSelectionCenter()
{
    return OBLSingleton<QVMediaSelectionCenter>::instance();
}

QVariantList QVMediaSelectionCenter::getSelection() const
{
    const std::scoped_lock lock(m_lock);
    return m_selection;
}

void QVMediaSelectionCenter::setSelection(const QVariantList& items)
{
    const std::scoped_lock lock(m_lock);
    m_selection = items;
}

void QVMediaSelectionCenter::clearSelection()
{
    const std::scoped_lock lock(m_lock);
    m_selection.clear();
}
