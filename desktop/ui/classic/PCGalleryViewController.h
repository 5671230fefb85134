#pragma once
// The older window tree's Gallery page: album, event and settings modes,
// each a sub-page of its own.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class PCGalleryAlbumViewController;
class PCGalleryTimeViewController;
class PCMediaToolbarViewController;

class PCGalleryViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGalleryViewController();
    ~PCGalleryViewController() override;

    // The sub-page shown now.
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    PCGalleryTimeViewController* timeViewController() const { return m_timeViewController.get(); }
    void setTimeViewController(std::shared_ptr<PCGalleryTimeViewController> page);
    PCGalleryAlbumViewController* albumViewController() const { return m_albumViewController.get(); }
    void setAlbumViewController(std::shared_ptr<PCGalleryAlbumViewController> page);
    virtual void gallerySettingMode(const QVariant& sender) { (void)sender; }
    void setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> toolbar)
    {
        m_toolbarViewController = std::move(toolbar);
    }
    const std::shared_ptr<PCMediaToolbarViewController>& toolbarViewController() const
    {
        return m_toolbarViewController;
    }

private:
    QPointer<PCMediaViewController> m_activeViewController;
    std::shared_ptr<PCGalleryTimeViewController> m_timeViewController;
    std::shared_ptr<PCGalleryAlbumViewController> m_albumViewController;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
};
