#pragma once
// One cell of the burst strip (the interface file
// "QVBurstPreviewCellViewController"): a shot's small thumbnail over the
// selection background, the cover mark in its corner. Main thread only,
// but for the media ID.
//
// The outlets are children named as the outlets ("thumbnailView",
// "selectionView", "coverIconView").
#include "OBLViewController.h"

#include <QPointer>
#include <QString>

#include <mutex>

class QLabel;
class QVImageView;

class QVBurstPreviewCellViewController : public OBLViewController
{
    Q_OBJECT
public:
    // The cell's size as its interface file lays it out: the strip is 80
    // high, with room left for its scroll bar.
    static constexpr int cellWidth = 76;
    static constexpr int cellHeight = 76;

    QVBurstPreviewCellViewController();
    ~QVBurstPreviewCellViewController() override;

    QVImageView* thumbnailView();
    QWidget* selectionView();
    QLabel* coverIconView();

    // Any thread.
    QString mediaUUID() const;
    void setMediaUUID(const QString& mediaUUID);

    // The shot's small thumbnail, the small default picture meanwhile; only
    // with a media ID.
    void loadContentViews();
    // No thumbnail, no selection background.
    void clearContentViews();
    // True hides the selection background. Showing it paints it in the
    // gallery's selection colour first, on the main queue.
    void showHideSelectionView(bool hide);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    mutable std::mutex m_mutex;
    QString m_mediaUUID;
    QPointer<QVImageView> m_thumbnailView;
    QPointer<QWidget> m_selectionView;
    QPointer<QLabel> m_coverIconView;
};
