#pragma once
// A ready-made page listing an array controller's objects in one column of
// 30-point rows (the music sync settings, the playlist import window). The
// array controller is a sorting, filtering proxy model; the list's
// selection model is its selection.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QSortFilterProxyModel>

class PCCollectionView;
class QAbstractScrollArea;

class PCListViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;

    PCListViewController();
    ~PCListViewController() override;

    // Not owned: the page that made it keeps it.
    QSortFilterProxyModel* arrayController() const { return m_arrayController; }
    void setArrayController(QSortFilterProxyModel* controller);
    PCCollectionView* collectionView();
    QItemSelectionModel* selectionModel();

    // Empties the controller (filter, objects, selection) before the base.
    void deactivate() override;
    void setAllowsMultipleSelection(bool allows);
    void setFocus() override;
    void updateBackState(int state) override { setActivateStatus(state); }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QPointer<QSortFilterProxyModel> m_arrayController;
    PCCollectionView* m_collectionView = nullptr;
};
