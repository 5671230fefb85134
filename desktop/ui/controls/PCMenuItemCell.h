#pragma once
// Makes the view of one menu-view entry and passes its drops on to the
// menu view.
#include "PCMenuItemView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class PCMenuItem;
class PCMenuItemCell;

class PCMenuItemCellDelegate
{
public:
    virtual ~PCMenuItemCellDelegate() = default;
    virtual bool performDragOperation(PCMenuItemCell* cell, QDropEvent* drag) = 0;
};

class PCMenuItemCell : public QObject, public PCMenuItemViewDelegate
{
    Q_OBJECT
public:
    explicit PCMenuItemCell(QObject* parent = nullptr);
    ~PCMenuItemCell() override;

    // A cell with the same delegate and no view yet.
    std::unique_ptr<PCMenuItemCell> copy() const;

    // Makes the view for the item inside parent: the item's colours go to
    // the view (each when set), then the item itself.
    PCMenuItemView* loadView(const std::shared_ptr<PCMenuItem>& item, QWidget* parent);
    PCMenuItemView* menuView() const { return m_menuView; }
    std::shared_ptr<PCMenuItem> representedObject() const { return m_item; }

    PCMenuItemCellDelegate* cellDelegate() const { return m_cellDelegate; }
    void setCellDelegate(PCMenuItemCellDelegate* delegate) { m_cellDelegate = delegate; }

    bool performDragOperation(PCMenuItemView* view, QDropEvent* drag) override;

private:
    QPointer<PCMenuItemView> m_menuView;
    std::shared_ptr<PCMenuItem> m_item;
    PCMenuItemCellDelegate* m_cellDelegate = nullptr;
};
