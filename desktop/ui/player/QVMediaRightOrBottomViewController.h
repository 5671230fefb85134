#pragma once
// The shared pane under the media pages (80 high). It holds one controller
// for each thing it can show and shows one at a time: 1 the music player
// bar, 2 the video player controls, 3 the highlight-video player controls,
// 4 the burst preview strip, 5 the white background; the others are hidden,
// and with none shown the pane itself is white. The view path decides which
// one shows and whether the media split shows the pane at all.
#include "OBLViewController.h"

#include <memory>

class QVBurstPreviewViewController;
class QVMediaPlayerViewController;
class QVQuovaPlayerViewController;
class QVVideoPlayerViewController;

class QVMediaRightOrBottomViewController : public OBLViewController
{
    Q_OBJECT
public:
    enum Pane : int { MusicPlayer = 1, VideoPlayer = 2, QuovaPlayer = 3, BurstPreview = 4, Background = 5 };
    static constexpr int PaneHeight = 80;

    QVMediaRightOrBottomViewController();
    ~QVMediaRightOrBottomViewController() override;

    static std::shared_ptr<QVMediaRightOrBottomViewController> sharedQVMediaRightOrBottomViewController();

    // After every change of the view path: false without one, else the
    // pane of the path is shown (showRightOrBottomVC).
    bool setViewPath() override;
    // The pane of the current view path: 1 anywhere in the music area; in
    // the gallery by its level-1 bits, the video view first: 1024 gives 2,
    // 4096 gives 3, 2048 gives 4, 512 gives 5, 0x200000 (slow motion) 2;
    // else, and without a path, 0 (no pane).
    int checkViewPath() const;
    // Shows the path's pane and has the media split show the strip, or hide
    // it for 0.
    void showRightOrBottomVC();
    // Shows that pane; 0 counts as 1.
    void addRightOrBottomViewController(int pane);
    // Covers the pane shown with the background.
    void hideVC(int pane);
    // Bring one pane up in the pane's view; the music bar is made once and
    // comes back with its state.
    void initMediaPlayerVC();
    void initVideoPlayerVC();
    void initQuovaPlayerVC();
    void initBackgroundPlayerVC();
    std::shared_ptr<QVMediaPlayerViewController> mediaPlayerVC() const { return m_mediaPlayerVC; }
    std::shared_ptr<QVVideoPlayerViewController> videoPlayerPVC() const { return m_videoPlayerPVC; }
    std::shared_ptr<QVQuovaPlayerViewController> quovaPlayerVC() const { return m_quovaPlayerVC; }
    // Null until initBurstPreviewVC has made one.
    std::shared_ptr<QVBurstPreviewViewController> burstPreviewVC() const { return m_burstPreviewVC; }
    std::shared_ptr<OBLViewController> backgroundVC() const { return m_backgroundVC; }

    // Main thread: a new burst preview as wide as the pane and 80 high, in
    // the pane's view in place of an earlier one.
    void initBurstPreviewVC();
    // Main thread: shows that pane's controller and hides the others; an
    // unknown number hides them all.
    void showRightOrBottomViewController(int pane);
    int shownPane() const { return m_shownPane; }
    // The controller of a pane number; null for an unknown one.
    std::shared_ptr<OBLViewController> paneController(int pane) const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // Puts the controller's view into the pane's view unless another window
    // (the full-screen controls) holds it.
    void adopt(const std::shared_ptr<OBLViewController>& controller);

    std::shared_ptr<QVMediaPlayerViewController> m_mediaPlayerVC;
    std::shared_ptr<QVVideoPlayerViewController> m_videoPlayerPVC;
    std::shared_ptr<QVQuovaPlayerViewController> m_quovaPlayerVC;
    std::shared_ptr<QVBurstPreviewViewController> m_burstPreviewVC;
    std::shared_ptr<OBLViewController> m_backgroundVC;
    int m_shownPane = 0;
};
