#pragma once
// The timeline grid's look: cell size, timeline cells, selection marks and,
// by month, one header per year. Cells get the configuration's own date
// formatters while they are bound.
#include "QVCollectionViewController.h"

#include <memory>
#include <vector>

class OBLOperationQueue;
class QVTimelineCVDateFormatter;
class QVTimelineGroupViewController;

class QVTimelineCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVTimelineCVUIConfigure();
    ~QVTimelineCVUIConfigure() override;

    // 0 event, 1 day, 2 month, 3 year, as the data source's.
    int eventGroupType() const { return m_eventGroupType; }
    void setEventGroupType(int value) { m_eventGroupType = value; }
    QSize cellSize() const { return m_cellSize; }
    QSize headerSize() const { return m_headerSize; }
    const std::shared_ptr<QVTimelineCVDateFormatter>& dayGroupDateFormatter() const { return m_dayFormatter; }
    const std::shared_ptr<QVTimelineCVDateFormatter>& monthGroupDateFormatter() const { return m_monthFormatter; }
    const std::shared_ptr<QVTimelineCVDateFormatter>& yearGroupDateFormatter() const { return m_yearFormatter; }

    QSize cellSizeForCollectionView(DCCollectionView*) override { return m_cellSize; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override;
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                              const QVariant& item) override;
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController* controller) override;
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                     OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                       OBLViewController* controller) override;
    // The header's height for day, month and year; none for events.
    unsigned groupHeaderHeightForCollectionView(DCCollectionView* view) override;
    // A header showing the section's title (a QVEventGroupContent's, or the
    // group's text); kept as long as the configuration.
    QWidget* collectionViewHeaderForGroup(DCCollectionView* view, const QVariant& group) override;
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return 0; }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return false; }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return false; }
    void collectionViewStartScroll(DCCollectionView*) override;
    void collectionViewEndScroll(DCCollectionView*, int firstIndexForTop) override;

private:
    bool hasSections() const { return m_eventGroupType >= 1 && m_eventGroupType <= 3; }

    int m_eventGroupType = 0;
    QSize m_cellSize;
    QSize m_headerSize;
    std::shared_ptr<QVTimelineCVDateFormatter> m_dayFormatter;
    std::shared_ptr<QVTimelineCVDateFormatter> m_monthFormatter;
    std::shared_ptr<QVTimelineCVDateFormatter> m_yearFormatter;
    std::vector<std::shared_ptr<QVTimelineGroupViewController>> m_headers;
    // The cells look for posters here, one at a time, off the main thread.
    std::shared_ptr<OBLOperationQueue> m_posterQueue;
};
