#pragma once
// The older window's device panel: a title and a row of tab buttons
// (Gallery, Music, Sync, Edit) over an area showing one tab at a time. The
// Sync tab (the phone's detail page and its sync settings) is the default
// at every activation; Edit shows the phone's settings page. The Music and
// Gallery tabs are placeholders whose buttons stay hidden. Tab switches
// are not Back steps.
#include "PCBackgroundView.h"
#include "PCDeviceSettingsViewController.h"
#include "PCMediaViewController.h"
#include "PCTitleButton.h"

#include <QPointer>
#include <QRect>

#include <memory>

class PCDeviceSyncViewController;

// The placeholder tabs: a page of their interface file and nothing more.
class PCDeviceMusicViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceMusicViewController";
    void updateBackState(int state) override { setActivateStatus(state); }

protected:
    std::unique_ptr<QWidget> loadView() override;
};

class PCDeviceGalleryViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceGalleryViewController";
    void updateBackState(int state) override { setActivateStatus(state); }

protected:
    std::unique_ptr<QWidget> loadView() override;
};

class PCDeviceViewController : public PCMediaViewController, public PCDeviceSettingsViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCDeviceViewController";
    static constexpr QRect titleFrame{20, 10, 200, 30};
    static constexpr int tabTop = 10;
    static constexpr int deviceViewTop = 44;

    PCDeviceViewController();
    ~PCDeviceViewController() override;

    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override { setActivateStatus(state); }
    bool acceptDrop() override { return false; }
    // The Sync and Edit tabs activated again, the Sync tab in front.
    void refreshDevice();
    void showViewController(PCMediaViewController* show, PCMediaViewController* hidden);

    // The buttons' actions; sender is the button pressed (may be null).
    void sync();
    void edit(PCTitleButton* sender = nullptr);
    void music();
    void gallery();
    void title();
    // The settings page over the whole panel.
    void phoneSetting();
    // The settings page's Save: the panel stays as it is.
    void deviceSettingFinished(QObject*) override {}

    PCTitleButton* titleButn() const { return m_titleButn; }
    PCBackgroundView* groupView() const { return m_groupView; }
    PCTitleButton* syncButn() const { return m_syncButn; }
    PCTitleButton* editButn() const { return m_editButn; }
    PCTitleButton* musicButn() const { return m_musicButn; }
    PCTitleButton* galleryButn() const { return m_galleryButn; }
    QWidget* deviceView() const { return m_deviceView; }

    PCDeviceSyncViewController* deviceSyncViewController() const { return m_deviceSyncViewController.get(); }
    PCDeviceMusicViewController* deviceMusicViewController() const { return m_deviceMusicViewController.get(); }
    PCDeviceGalleryViewController* deviceGalleryViewController() const { return m_deviceGalleryViewController.get(); }
    PCDeviceSettingsViewController* deviceSettingViewController() const { return m_deviceSettingViewController.get(); }
    PCMediaViewController* activeDeviceViewController() const { return m_activeDeviceViewController; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    template<class Page>
    Page* tab(std::shared_ptr<Page>& field, QWidget* host);
    void setTabStates(int gallery, int music, int edit, int sync);

    QPointer<PCTitleButton> m_titleButn;
    QPointer<PCBackgroundView> m_groupView;
    QPointer<PCTitleButton> m_syncButn;
    QPointer<PCTitleButton> m_editButn;
    QPointer<PCTitleButton> m_musicButn;
    QPointer<PCTitleButton> m_galleryButn;
    QPointer<QWidget> m_deviceView;
    std::shared_ptr<PCDeviceSyncViewController> m_deviceSyncViewController;
    std::shared_ptr<PCDeviceMusicViewController> m_deviceMusicViewController;
    std::shared_ptr<PCDeviceGalleryViewController> m_deviceGalleryViewController;
    std::shared_ptr<PCDeviceSettingsViewController> m_deviceSettingViewController;
    PCMediaViewController* m_activeDeviceViewController = nullptr;
};
