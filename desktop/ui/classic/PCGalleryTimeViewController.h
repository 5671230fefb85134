#pragma once
// The gallery's event (time) sub-page. It shows one page inside: its group page, its contents page, its
// photo page or its video page.
#include "PCMediaViewController.h"
#include "PCGalleryTimeGroupViewController.h"

#include <QPointer>

#include <memory>

class PCGalleryTimeViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryTimeViewController();
    ~PCGalleryTimeViewController() override;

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
    // Its event group page.
    PCGalleryTimeGroupViewController* timeGroupViewController() const { return m_timeGroupViewController.get(); }
    void setTimeGroupViewController(std::shared_ptr<PCGalleryTimeGroupViewController> page)
    {
        m_timeGroupViewController = std::move(page);
    }
    // Reloads the time view from the library.
    virtual void updateGalleryLibrary() {}

private:
    QPointer<PCMediaViewController> m_activeViewController;
    std::shared_ptr<PCMediaViewController> m_videoViewController;
    std::shared_ptr<PCMediaViewController> m_contentsViewController;
    std::shared_ptr<PCMediaViewController> m_photoViewController;
    std::shared_ptr<PCGalleryTimeGroupViewController> m_timeGroupViewController;
};
