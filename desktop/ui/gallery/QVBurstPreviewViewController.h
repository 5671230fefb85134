#pragma once
// The strip of a burst's shots under the photo detail page (80 high), kept
// by the bottom pane: one thumbnail per shot in burst order on a horizontal
// waterfall, the cover shot marked, the chosen shot on the selection
// background. A click on a shot has the detail page show it. Main thread
// only.
#include "OBLViewController.h"
#include "QVCollectionViewDataSource.h"

#include <memory>

class DCWaterfallViewController;
class QItemSelection;
class QVBurstPreviewCVDataSource;
class QVBurstPreviewCVUIConfigure;
class QVBurstPreviewCVUILogic;
class QVPVMediaContent;

class QVBurstPreviewViewController : public OBLViewController, public QVCollectionViewDataSourceObserver
{
    Q_OBJECT
public:
    QVBurstPreviewViewController();
    ~QVBurstPreviewViewController() override;

    // Shows the burst and chooses its cover shot; the chosen shot stays as
    // it was when the cover is not among the shots.
    void setMediaContent(std::shared_ptr<QVPVMediaContent> mediaContent);
    // Shows the burst and chooses the shot at the index; an index outside
    // the shots keeps the burst but changes nothing else.
    void setMediaContent(std::shared_ptr<QVPVMediaContent> mediaContent, qint64 andSelectIndex);

    const std::shared_ptr<QVPVMediaContent>& mediaContent() const { return m_mediaContent; }
    qint64 selectIdx() const { return m_selectIdx; }
    // Null until the view loads.
    DCWaterfallViewController* waterfallVC() const { return m_waterfallVC.get(); }
    QVBurstPreviewCVDataSource* dataSource() const { return m_dataSource.get(); }
    QVBurstPreviewCVUIConfigure* uiConfigure() const { return m_uiConfigure.get(); }
    QVBurstPreviewCVUILogic* uiLogic() const { return m_uiLogic.get(); }

    // The waterfall's reports: the ends choose the shot at selectIdx.
    void queryResultUpdated(QVCollectionViewDataSource*) override {}
    void queryStarted(QVCollectionViewDataSource*) override {}
    void queryEnded(QVCollectionViewDataSource* dataSource) override;
    void queryCanceled(QVCollectionViewDataSource* dataSource) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The cover becomes the chosen shot, when it is among the shots.
    void chooseCover();
    void showShots();
    void selectShot();
    // The grid's selection, item by item, to the configuration and logic.
    void reportSelection(const QItemSelection& selected, const QItemSelection& deselected);

    std::shared_ptr<DCWaterfallViewController> m_waterfallVC;
    std::shared_ptr<QVBurstPreviewCVDataSource> m_dataSource;
    std::shared_ptr<QVBurstPreviewCVUIConfigure> m_uiConfigure;
    std::shared_ptr<QVBurstPreviewCVUILogic> m_uiLogic;
    std::shared_ptr<QVPVMediaContent> m_mediaContent;
    qint64 m_selectIdx = 0;
};
