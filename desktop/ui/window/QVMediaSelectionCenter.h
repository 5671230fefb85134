#pragma once
// The media pages' shared selection: the items the user selected, as item
// descriptions ("PC_Media_ID", "PC_Media_Path", ...). Callable from any
// thread; every access takes the centre's lock.
#include <QVariantList>

#include <memory>
#include <mutex>

class QVMediaSelectionCenter
{
public:
    static std::shared_ptr<QVMediaSelectionCenter> sharedQVMediaSelectionCenter();

    // A copy of the selected items.
    QVariantList getSelection() const;
    // The page whose items the user selected fills it.
    void setSelection(const QVariantList& items);
    void clearSelection();

private:
    mutable std::mutex m_lock;
    QVariantList m_selection;
};
