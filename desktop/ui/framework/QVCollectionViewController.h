#pragma once
// The generic controller of a grid page: its collection view (as made from
// the interface file "QVCollectionViewController"), a data source whose
// query fills it, a UI configuration (sizes, item view controllers, headers,
// drawing switches) and a UI logic (selection, keys, clicks, drags and
// drops). Every call of the grid is checked to be about the controller's own
// grid and handed to the configuration or the logic; a missing partner, or
// another grid, gets the neutral answer. Query reports of its own data
// source reload the grid on the main thread and go on to the query observer
// on the reporting thread.
#include "DCCollectionView.h"
#include "OBLViewController.h"
#include "QVCollectionViewDataSource.h"

#include <QSizeF>

#include <atomic>
#include <memory>

class QVCollectionViewController;

// How the grid looks. The defaults of the optional calls are the answers of
// a configuration that does not take them.
class QVCollectionViewControllerUIConfigure
{
public:
    virtual ~QVCollectionViewControllerUIConfigure() = default;
    virtual QSize cellSizeForCollectionView(DCCollectionView*) { return {100, 100}; }
    virtual std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*)
    {
        return nullptr;
    }
    virtual void collectionViewWillShowViewController(DCCollectionView*, OBLViewController*, const QVariant&) {}
    virtual void collectionViewDidSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) {}
    virtual void collectionViewDidDeselectItem(DCCollectionView*, const QVariant&, OBLViewController*) {}

    // Optional.
    virtual void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController*) {}
    virtual void collectionViewUpdateViewControllerAsSelected(DCCollectionView*, OBLViewController*,
                                                              const QVariant&)
    {
    }
    virtual void collectionViewUpdateViewControllerAsDeselected(DCCollectionView*, OBLViewController*,
                                                                const QVariant&)
    {
    }
    virtual unsigned groupHeaderHeightForCollectionView(DCCollectionView*) { return 0; }
    virtual QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) { return nullptr; }
    virtual int topOffsetForItemsInCollectionView(DCCollectionView*) { return 0; }
    virtual void collectionViewDidScroll(DCCollectionView*, unsigned) {}
    virtual void collectionViewStartScroll(DCCollectionView*) {}
    virtual void collectionViewEndScroll(DCCollectionView*, int) {}
    virtual bool collectionViewShouldDrawSelections(DCCollectionView*) { return true; }
    virtual bool collectionViewShouldDrawHover(DCCollectionView*) { return true; }
};

// What the user does. The defaults of the optional calls are the answers of
// a logic that does not take them.
class QVCollectionViewControllerUILogic
{
public:
    virtual ~QVCollectionViewControllerUILogic() = default;
    virtual bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*)
    {
        return true;
    }
    virtual void collectionViewDidSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) {}
    virtual void collectionViewDidDeselectItem(DCCollectionView*, const QVariant&, OBLViewController*) {}
    virtual void collectionViewSelectionDidChange(DCCollectionView*) {}

    // Optional.
    virtual void collectionViewDidClickItem(DCCollectionView*, const QVariant&, OBLViewController*) {}
    virtual void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView*, int) {}
    virtual QSizeF insetMarginForSelectingItemsInCollectionView(DCCollectionView*) { return {}; }
    virtual bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&) { return true; }
    virtual bool collectionViewWriteItemsAtIndexes(DCCollectionView*, const QList<int>&, QMimeData*)
    {
        return false;
    }
    virtual QPixmap collectionViewDragImageForRowsWithIndexes(DCCollectionView*, const QList<int>&,
                                                              OBLViewController*)
    {
        return {};
    }
    virtual void collectionViewDeleteItemsAtIndexes(DCCollectionView*, const QList<int>&) {}
    virtual bool collectionViewNameOfItemStartsWith(DCCollectionView*, const QVariant&, const QString&)
    {
        return true;
    }
    virtual void collectionViewLostFirstResponder(DCCollectionView*) {}
    virtual void collectionViewBecameFirstResponder(DCCollectionView*) {}
    virtual Qt::DropAction collectionViewDraggingEntered(DCCollectionView*, QDropEvent*) { return Qt::IgnoreAction; }
    virtual void collectionViewDraggingExited(DCCollectionView*, QDropEvent*) {}
    virtual void collectionViewDraggingEnded(DCCollectionView*, QDropEvent*) {}
    virtual bool collectionViewPerformDragOperation(DCCollectionView*, QDropEvent*, OBLViewController*,
                                                    const QVariant&)
    {
        return false;
    }
    virtual bool collectionViewValidateDrop(DCCollectionView*, QDropEvent*, int) { return false; }
    virtual void interpretKeyEvents(const QList<QKeyEvent*>&) {}
    virtual void collectionViewDidSelectAll(DCCollectionView*) {}
    virtual void collectionViewDidDeselectAll(DCCollectionView*) {}
};

class QVCollectionViewController : public OBLViewController,
                                   public QVCollectionViewDataSourceObserver,
                                   public QVDropCollectionController,
                                   public DCCollectionViewOwner,
                                   public DCCollectionViewDelegate
{
    Q_OBJECT
public:
    QVCollectionViewController();
    ~QVCollectionViewController() override;

    // Set before the view loads.
    void setDataSource(std::shared_ptr<QVCollectionViewDataSource> dataSource);
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    void setUiConfigure(std::shared_ptr<QVCollectionViewControllerUIConfigure> configure);
    const std::shared_ptr<QVCollectionViewControllerUIConfigure>& uiConfigure() const { return m_uiConfigure; }
    void setUiLogic(std::shared_ptr<QVCollectionViewControllerUILogic> logic);
    const std::shared_ptr<QVCollectionViewControllerUILogic>& uiLogic() const { return m_uiLogic; }
    // Not owned.
    void setQueryObserver(QVCollectionViewDataSourceObserver* observer) { m_queryObserver = observer; }
    QVCollectionViewDataSourceObserver* queryObserver() const { return m_queryObserver; }

    // The grid's insets; they take effect when the view loads.
    double edgeTop() const { return m_edgeTop; }
    void setEdgeTop(double points) { m_edgeTop = points; }
    double edgeLeft() const { return m_edgeLeft; }
    void setEdgeLeft(double points) { m_edgeLeft = points; }
    double edgeBottom() const { return m_edgeBottom; }
    void setEdgeBottom(double points) { m_edgeBottom = points; }
    double edgeRight() const { return m_edgeRight; }
    void setEdgeRight(double points) { m_edgeRight = points; }

    // Main thread: the grid, loading the view if need be.
    // The grid also takes the drops of views over the page.
    DCCollectionView* collectionView() override;
    // The grid itself scrolls its content.
    QAbstractScrollArea* scrollView();

    // The data source's items and groups, into the grid.
    void reloadDataWithEmptyCaches(bool emptyCaches);
    // Reloads done since the view loaded; tests count them.
    int reloadCount() const { return m_reloadCount; }

    // With a UI logic, events and a current media selection, to the logic.
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    void queryStarted(QVCollectionViewDataSource* dataSource) override;
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;

    // The grid's calls, routed (the grid control makes those it knows).
    void collectionViewDidSelectItem(DCCollectionView*, const QVariant& item, OBLViewController* controller);
    void collectionViewDidDeselectItem(DCCollectionView*, const QVariant& item, OBLViewController* controller);
    void collectionViewDidSelectAll(DCCollectionView*);
    void collectionViewDidDeselectAll(DCCollectionView*);
    QSize cellSizeForCollectionView(DCCollectionView*);
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*);
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller, const QVariant& item);
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController* controller);
    void collectionViewUpdateViewControllerAsSelected(DCCollectionView*, OBLViewController* controller,
                                                      const QVariant& item);
    void collectionViewUpdateViewControllerAsDeselected(DCCollectionView*, OBLViewController* controller,
                                                        const QVariant& item);
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*);
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant& group);
    int topOffsetForItemsInCollectionView(DCCollectionView*);
    void collectionViewDidScroll(DCCollectionView*, unsigned direction);
    void collectionViewStartScroll(DCCollectionView*);
    void collectionViewEndScroll(DCCollectionView*, int firstIndexForTop);
    bool collectionViewShouldDrawSelections(DCCollectionView*);
    bool collectionViewShouldDrawHover(DCCollectionView*);
    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant& item, OBLViewController* controller);
    void collectionViewSelectionDidChange(DCCollectionView*);
    void collectionViewDidClickItem(DCCollectionView*, const QVariant& item, OBLViewController* controller);
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView*, int index);
    QSizeF insetMarginForSelectingItemsInCollectionView(DCCollectionView*);
    void collectionViewDeleteItemsAtIndexes(DCCollectionView*, const QList<int>& indexes);
    bool collectionViewNameOfItemStartsWith(DCCollectionView*, const QVariant& item, const QString& prefix);
    void collectionViewLostFirstResponder(DCCollectionView*);
    void collectionViewBecameFirstResponder(DCCollectionView*);
    bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>& indexes);
    QPixmap collectionViewDragImageForRowsWithIndexes(DCCollectionView*, const QList<int>& indexes,
                                                      OBLViewController* controller);
    bool collectionViewWriteItemsAtIndexes(DCCollectionView*, const QList<int>& indexes, QMimeData* pasteboard);
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView*, QDropEvent* drag);
    void collectionViewDraggingExited(DCCollectionView*, QDropEvent* drag);
    void collectionViewDraggingEnded(DCCollectionView*, QDropEvent* drag);
    bool collectionViewPerformDragOperation(DCCollectionView*, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item);
    bool collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag, int index);

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The grid the view holds; the waterfall page makes its own kind.
    virtual DCCollectionView* makeCollectionView();

    // The grid control's own calls, onto the routed ones.
    QSize collectionViewItemSize(DCCollectionView*) override;
    std::shared_ptr<OBLViewController> collectionViewNewItemViewController(DCCollectionView*) override;
    void collectionViewWillShowItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewDidHideItem(DCCollectionView*, OBLViewController* controller, int index) override;
    void collectionViewSelectionChanged(DCCollectionView*) override;
    void collectionViewDoubleClick(DCCollectionView*, int index) override;
    bool answersDragImage() const override { return m_uiLogic != nullptr; }
    QPixmap collectionViewDragImage(DCCollectionView*, const QList<int>& indexes, OBLViewController* item) override;
    bool answersWriteItems() const override { return m_uiLogic != nullptr; }
    bool collectionViewWriteItems(DCCollectionView*, const QList<int>& indexes, QMimeData* pasteboard) override;
    Qt::DropAction collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag) override;
    bool collectionViewAcceptDrop(DCCollectionView*, QDropEvent* drag) override;

private:
    // Reports of another data source are not ours.
    bool isOwn(QVCollectionViewDataSource* dataSource) const { return dataSource && dataSource == m_dataSource.get(); }
    bool isOwn(DCCollectionView* view) const { return view && view == m_collectionView; }
    // At once on the main thread; from elsewhere one reload waits at a time,
    // and it reads the data source when it runs, so the last report's
    // result is the one shown.
    void reloadForReport();

    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    std::shared_ptr<QVCollectionViewControllerUIConfigure> m_uiConfigure;
    std::shared_ptr<QVCollectionViewControllerUILogic> m_uiLogic;
    QVCollectionViewDataSourceObserver* m_queryObserver = nullptr;
    double m_edgeTop = 0;
    double m_edgeLeft = 0;
    double m_edgeBottom = 0;
    double m_edgeRight = 0;
    DCCollectionView* m_collectionView = nullptr;
    std::atomic<bool> m_reloadPending{false};
    // Expires with the controller: a reload queued by a worker's report
    // finds it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
    int m_reloadCount = 0;
};
