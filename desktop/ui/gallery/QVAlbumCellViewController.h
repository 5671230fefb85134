#pragma once
// One cell of the albums grid: the poster, the album's name, its number of
// items, the on-phone indicator, and while the mouse is over it a shade. The
// grid selects and double-clicks; the cell draws its own selection and
// hover, opens the page's context menu and sends the album to the phone or
// takes it off.
//
// Its views carry their outlet names as object names ("posterView",
// "selectionView", "nameLabel", "countLabel", "indicatorImageView",
// "darkView", "backgroundView"). Main thread only: loadContentViews and
// clearContentViews do nothing on another thread.
#include "OBLViewController.h"
#include "QVMouseTrackingViewDelegate.h"

#include <QPointer>

#include <memory>
#include <mutex>

class QLabel;
class QVAlbumContent;
class QVAlbumCountTextField;
class QVDeviceIndicatorImageView;
class QVImageView;
class QVMouseTrackingView;

class QVAlbumCellViewController : public OBLViewController, public QVMouseTrackingViewDelegate
{
    Q_OBJECT
public:
    // The cell's size; the grid's cell size comes from the root view.
    static constexpr int cellWidth = 180;
    static constexpr int cellHeight = 222;
    static constexpr int posterSide = 160;

    QVAlbumCellViewController();
    ~QVAlbumCellViewController() override;

    // The entry shown; none while the cell is out of sight.
    std::shared_ptr<QVAlbumContent> albumContent() const;
    void setAlbumContent(std::shared_ptr<QVAlbumContent> entry);

    // The outlets; null before the view loads.
    QVMouseTrackingView* rootView() const;
    QVImageView* posterView() const;
    QWidget* selectionView() const;
    QLabel* nameLabel() const;
    QVAlbumCountTextField* countLabel() const;
    QVDeviceIndicatorImageView* indicatorImageView() const;
    QWidget* darkView() const;
    QWidget* backgroundView() const;

    void loadContentViews();
    void clearContentViews();
    // The page refreshes its visible cells by this name, whatever their grid.
    Q_INVOKABLE void refreshDeviceIndicator();
    void showHideSelectionView(bool hide);
    void showHover(bool hide);
    // The indicator's action: the album goes to the phone, or leaves it.
    void indicatorAction(QVDeviceIndicatorImageView* sender);

    void mouseTrackingViewMouseEntered(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseMoved(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseExited(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    mutable std::mutex m_entryLock;
    std::shared_ptr<QVAlbumContent> m_albumContent;
    QPointer<QVMouseTrackingView> m_rootView;
    QPointer<QVImageView> m_posterView;
    QPointer<QWidget> m_selectionView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QVAlbumCountTextField> m_countLabel;
    QPointer<QVDeviceIndicatorImageView> m_indicatorImageView;
    QPointer<QWidget> m_darkView;
    QPointer<QWidget> m_backgroundView;
};
