#pragma once
// The generic controller of a grid page: its collection view (as made from
// the interface file "QVCollectionViewController"), a data source whose
// query fills it, a UI configuration (sizes, item view controllers) and a UI
// logic (selection, keys, double click, drags and drops). Query reports of
// its own data source reload the grid on the main thread and go on to the
// query observer on the reporting thread.
#include "DCCollectionView.h"
#include "OBLViewController.h"
#include "QVCollectionViewDataSource.h"

#include <memory>

class QVCollectionViewController;

class QVCollectionViewControllerUIConfigure
{
public:
    virtual ~QVCollectionViewControllerUIConfigure() = default;
    virtual QSize itemSize(QVCollectionViewController*) { return {100, 100}; }
    virtual std::shared_ptr<OBLViewController> newItemViewController(QVCollectionViewController*) { return nullptr; }
    virtual void willShowItem(QVCollectionViewController*, OBLViewController*, const QVariant&) {}
    virtual void didHideItem(QVCollectionViewController*, OBLViewController*) {}
};

class QVCollectionViewControllerUILogic
{
public:
    virtual ~QVCollectionViewControllerUILogic() = default;
    virtual void selectionChanged(QVCollectionViewController*) {}
    virtual void doubleClick(QVCollectionViewController*, int) {}
    virtual bool interpretKeyEvents(const QList<QKeyEvent*>&) { return false; }
    virtual QPixmap dragImage(QVCollectionViewController*, const QList<int>&, OBLViewController*) { return {}; }
    virtual bool writeItems(QVCollectionViewController*, const QList<int>&, QMimeData*) { return false; }
    virtual Qt::DropAction validateDrop(QVCollectionViewController*, QDropEvent*) { return Qt::IgnoreAction; }
    virtual bool acceptDrop(QVCollectionViewController*, QDropEvent*) { return false; }
};

class QVCollectionViewController : public OBLViewController,
                                   public QVCollectionViewDataSourceObserver,
                                   public QVDropCollectionController,
                                   public DCCollectionViewOwner,
                                   protected DCCollectionViewDelegate
{
    Q_OBJECT
public:
    QVCollectionViewController();
    ~QVCollectionViewController() override;

    // Set before the view loads.
    void setDataSource(std::shared_ptr<QVCollectionViewDataSource> dataSource);
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    void setUiConfigure(std::shared_ptr<QVCollectionViewControllerUIConfigure> configure);
    void setUiLogic(std::shared_ptr<QVCollectionViewControllerUILogic> logic);
    // Not owned.
    void setQueryObserver(QVCollectionViewDataSourceObserver* observer) { m_queryObserver = observer; }
    void setEdgeLeft(double points) { m_edgeLeft = points; }
    void setEdgeRight(double points) { m_edgeRight = points; }

    // Main thread: the grid, loading the view if need be.
    // The grid also takes the drops of views over the page.
    DCCollectionView* collectionView() override;

    // The data source's items and groups, into the grid.
    void reloadCollection();

    // With a UI logic, events and a current media selection, to the logic.
    bool answersInterpretKeyEvents() const override { return true; }
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    void queryStarted(QVCollectionViewDataSource* dataSource) override;
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override;
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The grid the view holds; the waterfall page makes its own kind.
    virtual DCCollectionView* makeCollectionView();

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
    bool isOwn(QVCollectionViewDataSource* dataSource) const { return dataSource == m_dataSource.get(); }

    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    std::shared_ptr<QVCollectionViewControllerUIConfigure> m_uiConfigure;
    std::shared_ptr<QVCollectionViewControllerUILogic> m_uiLogic;
    QVCollectionViewDataSourceObserver* m_queryObserver = nullptr;
    double m_edgeLeft = 0;
    double m_edgeRight = 0;
    DCCollectionView* m_collectionView = nullptr;
};
