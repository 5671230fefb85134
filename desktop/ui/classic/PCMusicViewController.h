#pragma once
// The older window tree's Music page: library, playlists and settings
// modes, each a sub-page of its own. A sub-page that keeps inner Back
// entries offers removeLastBackView as an invokable method.
#include "PCMediaViewController.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class PCMediaToolbarViewController;

class PCMusicViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCMusicViewController();
    ~PCMusicViewController() override;

    // The sub-page shown now.
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    void setActiveViewController(PCMediaViewController* page) { m_activeViewController = page; }
    virtual void clearSearch() {}
    virtual void musicSettingMode(const QVariant& sender) { (void)sender; }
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
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
};
