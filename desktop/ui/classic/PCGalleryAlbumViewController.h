#pragma once
// The gallery's album sub-page. It shows one page inside: its group page, its contents page, its
// photo page or its video page.
#include "PCMediaViewController.h"

#include <QPointer>

#include <memory>

class PCGalleryAlbumViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryAlbumViewController();
    ~PCGalleryAlbumViewController() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCMediaViewController* videoViewController() const { return m_videoViewController.get(); }
    void setVideoViewController(std::shared_ptr<PCMediaViewController> page) { m_videoViewController = std::move(page); }
    PCMediaViewController* contentsViewController() const { return m_contentsViewController.get(); }
    void setContentsViewController(std::shared_ptr<PCMediaViewController> page)
    {
        m_contentsViewController = std::move(page);
    }
    PCMediaViewController* photoViewController() const { return m_photoViewController.get(); }
    void setPhotoViewController(std::shared_ptr<PCMediaViewController> page) { m_photoViewController = std::move(page); }

private:
    QPointer<PCMediaViewController> m_activeViewController;
    std::shared_ptr<PCMediaViewController> m_videoViewController;
    std::shared_ptr<PCMediaViewController> m_contentsViewController;
    std::shared_ptr<PCMediaViewController> m_photoViewController;
};
