#pragma once
// The shared player pane under the media pages (80 high): the music player
// bar.
#include "OBLViewController.h"

#include <memory>

class QVMediaPlayerViewController;

class QVMediaRightOrBottomViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMediaRightOrBottomViewController();
    ~QVMediaRightOrBottomViewController() override;

    static std::shared_ptr<QVMediaRightOrBottomViewController> sharedQVMediaRightOrBottomViewController();

    // Whether the pane accepts the current view path.
    bool setViewPath() override;
    std::shared_ptr<QVMediaPlayerViewController> mediaPlayerVC() const { return m_mediaPlayerVC; }

private:
    std::shared_ptr<QVMediaPlayerViewController> m_mediaPlayerVC;
};
