#pragma once
// A vertical list of menu entries shown in a pop-up window (the tab bar's
// and the media pages' menus): as wide as the widest title plus 58, within
// the bounds, and at most 10 rows high (more scroll). A press on an entry
// reports it to the delegate at once; drops on entries that take them go
// to the delegate too. Closing the pop-up is the delegate's business.
#include "OBLViewController.h"
#include "PCMenuItemCell.h"

#include <QColor>
#include <QList>

#include <memory>
#include <vector>

class PCMenuItem;
class QScrollArea;

class PCMenuViewControllerDeleagte
{
public:
    virtual ~PCMenuViewControllerDeleagte() = default;
    virtual void menuItemDidSelected(PCMenuItem& item) { Q_UNUSED(item); }
    // True when the drop was taken.
    virtual bool menuItemDidDroped(PCMenuItem& item)
    {
        Q_UNUSED(item);
        return false;
    }
};

class PCMenuViewController : public OBLViewController, public PCMenuItemCellDelegate
{
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<PCMenuItem>>;

    // Makes the view at once.
    explicit PCMenuViewController(QObject* parent = nullptr);
    ~PCMenuViewController() override;

    // Replaces the entries, clears the selection and lays the menu out.
    void setMenuItems(const Items& items);
    // The index is not used.
    void setMenuItems(const Items& items, qint64 selectionIndex);
    Items menuItems() const { return m_items; }

    // Take effect at the next setMenuItems().
    qreal menuMaxWidth() const { return m_menuMaxWidth; }
    void setMenuMaxWidth(qreal width) { m_menuMaxWidth = width; }
    qreal menuMinWidth() const { return m_menuMinWidth; }
    void setMenuMinWidth(qreal width) { m_menuMinWidth = width; }
    qreal menuHeight() const { return m_menuHeight; }
    void setMenuHeight(qreal height) { m_menuHeight = height; }
    void setMinWidth(qreal width) { setMenuMinWidth(width); }
    void setMaxWidth(qreal width) { setMenuMaxWidth(width); }

    void setBackgroundColors(const QList<QColor>& colors);
    void setMenuDelegate(PCMenuViewControllerDeleagte* delegate) { m_menuDelegate = delegate; }

    // The selected entry's index; -1 when none is selected.
    qint64 selectionIndex() const { return m_selectionIndex; }
    QScrollArea* menuCollectionView() const { return m_menuCollectionView; }
    // The cell of each entry, in order.
    PCMenuItemCell* cellAt(qint64 index) const;

    bool performDragOperation(PCMenuItemCell* cell, QDropEvent* drag) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void layoutMenu();
    void select(qint64 index);

    Items m_items;
    std::vector<std::unique_ptr<PCMenuItemCell>> m_cells;
    PCMenuItemCell m_prototype;
    qreal m_menuMaxWidth = 300;
    qreal m_menuMinWidth = 0;
    qreal m_menuHeight = 28;
    qint64 m_selectionIndex = -1;
    PCMenuViewControllerDeleagte* m_menuDelegate = nullptr;
    QScrollArea* m_menuCollectionView = nullptr;
    QWidget* m_content = nullptr;
};
