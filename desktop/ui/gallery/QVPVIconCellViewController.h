#pragma once
// One icon of the photo and video grid: the thumbnail, the file's name and
// date, a badge for bursts, highlight videos and slow-motion videos, a play
// button for videos, the on-phone indicator, a selection mark and a hover
// shade. The grid selects and double-clicks; the cell draws its own marks,
// opens the icons page's menu, and sends or removes its entry through the
// page.
//
// The outlets are children named as the outlets ("thumbnailView",
// "selectionView", "nameLabel", "indicatorImageView", "videoPlayButn",
// "burstOrQuovaView", "darkView", "dateLabel"). Main thread only: loading
// and clearing do nothing elsewhere or without an entry.
#include "OBLViewController.h"
#include "QVMouseTrackingViewDelegate.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QVDeviceIndicatorImageView;
class QVImageView;
class QVMouseTrackingView;
class QVPVMediaContent;

class QVPVIconCellViewController : public OBLViewController, public QVMouseTrackingViewDelegate
{
    Q_OBJECT
public:
    static constexpr int tileWidth = 170;
    static constexpr int tileHeight = 206;
    static constexpr int thumbnailSide = 150;

    QVPVIconCellViewController();
    ~QVPVIconCellViewController() override;

    const std::shared_ptr<QVPVMediaContent>& mediaContent() const { return m_mediaContent; }
    void setMediaContent(std::shared_ptr<QVPVMediaContent> value) { m_mediaContent = std::move(value); }

    QVMouseTrackingView* rootView() const;
    QVImageView* thumbnailView() const;
    QWidget* selectionView() const;
    QLabel* nameLabel() const;
    QLabel* dateLabel() const;
    QVDeviceIndicatorImageView* indicatorImageView() const;
    QPushButton* videoPlayButn() const;
    QLabel* burstOrQuovaView() const;
    QWidget* darkView() const;
    // The artwork the badge shows; empty when it is hidden.
    const QString& badgeName() const { return m_badgeName; }

    void loadContentViews();
    void clearContentViews();
    // The page refreshes its visible cells by this name, whatever their grid.
    Q_INVOKABLE void refreshDeviceIndicator();
    void showHideSelectionView(bool hide);
    void showHover(bool hide);
    // The video detail page of the entry, slow motion too.
    void playAction();
    // The entry goes to the phone, or leaves it.
    void indicatorAction(QVDeviceIndicatorImageView* sender);

    void mouseTrackingViewMouseMoved(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseEntered(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewMouseExited(QVMouseTrackingView* view, const QEvent* event) override;
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    std::shared_ptr<QVPVMediaContent> m_mediaContent;
    QString m_badgeName;
    QPointer<QVMouseTrackingView> m_rootView;
    QPointer<QVImageView> m_thumbnailView;
    QPointer<QWidget> m_selectionView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_dateLabel;
    QPointer<QVDeviceIndicatorImageView> m_indicatorImageView;
    QPointer<QPushButton> m_videoPlayButn;
    QPointer<QLabel> m_burstOrQuovaView;
    QPointer<QWidget> m_darkView;
};
