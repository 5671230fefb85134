#pragma once
// The older window's media toolbar: the music player area, the video
// player controls that replace it on a video page, and the tools arranged
// for the page kind shown. It is the device manager's device delegate in
// the older window tree and tells its main delegate (the window) when a
// phone mounted or failed to connect.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCDeviceDelegate.h"

#include <QPointer>

#include <memory>

class OBLError;
class OBLNotification;
class PCCDDevice;
class PCMusicPlayerControl;
class PCStdButton;
class PCSyncDevice;

class PCMainWindowDelegate
{
public:
    virtual ~PCMainWindowDelegate() = default;
    virtual void mediaMounted(const std::shared_ptr<PCSyncDevice>& device) { (void)device; }
    virtual void mediaConnectFailed(const std::shared_ptr<PCSyncDevice>& device, const OBLError& error)
    {
        (void)device, (void)error;
    }
    virtual void mediaConnectRefused(const OBLError& error) { (void)error; }
    // An audio disc arrived or is about to leave, on the main thread.
    virtual void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) { (void)disc; }
    virtual void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) { (void)disc; }
};

class PCToolbarControllerDelegate
{
public:
    virtual ~PCToolbarControllerDelegate() = default;
};

class PCMediaToolbarViewController : public OBLViewController, public PCDeviceDelegate
{
    Q_OBJECT
public:
    PCMediaToolbarViewController();
    ~PCMediaToolbarViewController() override;

    // Neither retained.
    PCMainWindowDelegate* mainDelegate() const { return m_mainDelegate; }
    void setMainDelegate(PCMainWindowDelegate* delegate) { m_mainDelegate = delegate; }
    PCToolbarControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PCToolbarControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<PCMusicPlayerControl>& representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<PCMusicPlayerControl> player) { m_representedObject = std::move(player); }

    // Video mode: the player controls take the music player's place.
    void enterVideoMode(QWidget* playerControls);
    void exitVideoMode();
    bool isVideoMode() const { return !m_videoControls.isNull(); }
    // Highlight mode ("PC_NOTIFICATION_ENTER_QUOVAMODE", whose object is the
    // highlight-video controller, raw or shared): that controller's bar in
    // the music player's place, until "PC_NOTIFICATION_EXIT_QUOVAMODE".
    void enterQuovaMode(const OBLNotification& notification);
    void exitQuovaMode();
    // Records and shows the view mode; the sub-view mode is the page kind
    // (3 event groups, 4 item grid, 5 album groups, 6 photo, 7 video, -1
    // settings).
    void showToolsView(int viewMode, int subViewMode);
    int viewMode() const { return m_viewMode; }
    int subViewMode() const { return m_subViewMode; }
    // The phone was unplugged by the user: it is forgotten.
    void deviceVanished_userUnplug(const std::shared_ptr<PCSyncDevice>& device);
    const QList<std::shared_ptr<PCSyncDevice>>& connectedDevices() const { return m_connectedDevices; }
    const std::shared_ptr<PCSyncDevice>& activeDevice() const { return m_activeDevice; }

    // The control that imports the CD page's selected tracks: it posts
    // "PC_NOTIFICATIONIMPORTCD". Disabled until a CD page enables it.
    PCStdButton* importButton() const { return m_importButton; }
    void enableCDRip(bool enabled);
    void importCD();

    // PCDeviceDelegate: the connection's outcome and the audio discs go on
    // to the window.
    bool answers(Method method) const override;
    void deviceMounted(const PCSyncDevicePtr& device) override;
    void deviceConnectFailed(const PCSyncDevicePtr& device, const OBLError& error) override;
    void deviceConnectRefused(const OBLError& error) override;
    void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) override;
    void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCMainWindowDelegate* m_mainDelegate = nullptr;
    PCToolbarControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<PCMusicPlayerControl> m_representedObject;
    QPointer<QWidget> m_musicPlayerArea;
    QPointer<QWidget> m_videoControls;
    // The highlight bar shown, a kind of video controls.
    QPointer<QWidget> m_quovaControls;
    bool m_isQuovaMode = false;
    QList<quint64> m_quovaObservers;
    PCStdButton* m_importButton = nullptr;
    int m_viewMode = 0;
    int m_subViewMode = 0;
    QList<std::shared_ptr<PCSyncDevice>> m_connectedDevices;
    std::shared_ptr<PCSyncDevice> m_activeDevice;
    // The disc reports, from the thread the disc watch runs on.
    OBLMainThreadHops m_discHops;
};
