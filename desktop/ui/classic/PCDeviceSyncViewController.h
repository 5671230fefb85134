#pragma once
// The device panel's Sync tab: the phone's detail page, or in its place the
// sync settings page of the category the user opened from it. Every switch
// to a settings page is a Back step, and a settings page that is done goes
// back by undoing it. A starting sync always returns to the detail page.
#include "PCDeviceDetailViewController.h"
#include "PCMediaViewController.h"
#include "PCMoreDetailDelegate.h"

#include <memory>

class PCBookmarkSyncSettingViewController;
class PCCalendarSyncSettingViewController;
class PCContentSyncViewController;
class PCDocumentSyncSettingViewController;
class PCGallerySyncSettingViewController;
class PCMusicSyncSettingViewController;
class PCPeopleSyncSettingViewController;

class PCDeviceSyncViewController : public PCMediaViewController,
                                   public PCDeviceDetailDelegate,
                                   public PCMediaSettingDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceSyncViewController";

    PCDeviceSyncViewController();
    ~PCDeviceSyncViewController() override;

    void activate() override;
    void deactivate() override;
    // The settings pages let go of, the detail page shown.
    void restoreView() override;
    void updateBackState(int state) override { setActivateStatus(state); }

    // Shows P in H's place and records the way back as a Back step.
    void showViewController(PCMediaViewController* show, PCMediaViewController* hidden);

    void deviceMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) override;
    void deviceSyncStarted() override;
    void deviceMediaSettingFinished(PCMediaViewController* page) override;

    PCDeviceDetailViewController* deviceDetailViewController() const { return m_deviceDetailViewController.get(); }
    PCMusicSyncSettingViewController* musicSyncSettingViewController() const { return m_musicSyncSettingViewController.get(); }
    PCGallerySyncSettingViewController* gallerySyncSettingViewController() const
    {
        return m_gallerySyncSettingViewController.get();
    }
    PCPeopleSyncSettingViewController* peopleSyncSettingViewController() const
    {
        return m_peopleSyncSettingViewController.get();
    }
    PCCalendarSyncSettingViewController* calendarSyncSettingViewController() const
    {
        return m_calendarSyncSettingViewController.get();
    }
    PCBookmarkSyncSettingViewController* bookmarkSyncSettingViewController() const
    {
        return m_bookmarkSyncSettingViewController.get();
    }
    PCDocumentSyncSettingViewController* documentSyncSettingViewController() const
    {
        return m_documentSyncSettingViewController.get();
    }
    PCMediaViewController* activeViewController() const { return m_activeViewController; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void addPage(PCMediaViewController& page);
    // Lets go of every settings page; the detail page too when asked.
    void releasePages(bool detailToo);
    template<class Page>
    PCMediaViewController* settingPage(std::shared_ptr<Page>& field);

    std::shared_ptr<PCDeviceDetailViewController> m_deviceDetailViewController;
    std::shared_ptr<PCMusicSyncSettingViewController> m_musicSyncSettingViewController;
    std::shared_ptr<PCGallerySyncSettingViewController> m_gallerySyncSettingViewController;
    std::shared_ptr<PCPeopleSyncSettingViewController> m_peopleSyncSettingViewController;
    std::shared_ptr<PCCalendarSyncSettingViewController> m_calendarSyncSettingViewController;
    std::shared_ptr<PCBookmarkSyncSettingViewController> m_bookmarkSyncSettingViewController;
    std::shared_ptr<PCDocumentSyncSettingViewController> m_documentSyncSettingViewController;
    PCMediaViewController* m_activeViewController = nullptr;
};
