#pragma once
// The base of every view controller: a QObject that owns its view, a
// QWidget made on first use on the main thread (loadView). A window or pane
// may take the view as a child; should it destroy the view, the controller
// lets go of it and makes a new one when asked again.
//
// View controllers are shared (std::shared_ptr) between the code that asks
// for a dialog, the window that shows it and the registry of open windows;
// make() gives one whose last owner may let go on any thread: the object
// and its view are then destroyed on the main thread.
#include <QObject>
#include <QString>

#include <any>
#include <memory>
#include <utility>

class OBLNotification;
class QWidget;

class OBLViewController : public QObject
{
    Q_OBJECT
public:
    explicit OBLViewController(QObject* parent = nullptr);
    ~OBLViewController() override;

    template<class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), &destroyOnMainThread);
    }

    // Main thread: the view, made by loadView() on first use.
    QWidget* view();
    bool isViewLoaded() const;
    // Main thread: takes the view back from whatever widget holds it.
    void releaseViewFromParent();

    // Main thread: centres the view on the primary screen.
    void center();

    // The controller's own view path; none by default.
    virtual QString viewPath() const { return {}; }
    // Shows the view-path manager's current path; false when this controller
    // cannot (the Files area without a phone, for example). True by default.
    virtual bool setViewPath() { return true; }

    // The main view controller hands these application notifications down
    // its pane tree; a page overrides what it cares about, the rest do
    // nothing. Every pane passes its argument on unchanged.
#define OBL_VIEW_HANDDOWNS(X) \
    X(notifyMediaRemovedFromPlayist) \
    X(notifyMediaAddToPlayist) \
    X(notifyCreatedPlaylist) \
    X(notifyRemovedPlaylist) \
    X(notifyImportPlaylistFinished) \
    X(notifyGalleryAlbumCreated) \
    X(notifyGalleryAlbumRemoved) \
    X(notifyAddGalleryToAlbum) \
    X(notifyGalleryRefreshed) \
    X(notifyMusicRefreshed) \
    X(notifyMediaRefreshed) \
    X(notifyNaviMediaRefreshed) \
    X(notifyDeviceMounted) \
    X(notifyDeviceVanished) \
    X(notifyAutoEventStored) \
    X(notifyMakeAutoEventDone) \
    X(notifyAutoEventNameUpdated) \
    X(notifyMakeAutoEventCanceld) \
    X(notifyGetMCPEventDone) \
    X(notifyGetMCPEventCanceld) \
    X(notifyMakeEventDone) \
    X(notifyRenameEvent) \
    X(notifySyncStarted) \
    X(notifySyncFinished) \
    X(notifyWatchedFolderUpdated) \
    X(notifyUpdateAllMediasMapStatus) \
    X(notifyUpdatePartialMapStatus) \
    X(notifyUpdatePlaylistMapStatus) \
    X(notifyUpdateAllEventMapStatus) \
    X(notifyUpdatePartialEventMapStatus)
#define OBL_DECLARE_HANDDOWN(name) virtual void name(const OBLNotification& notification);
    OBL_VIEW_HANDDOWNS(OBL_DECLARE_HANDDOWN)
#undef OBL_DECLARE_HANDDOWN

    // A split view tells a pane's controller when its view leaves the split
    // (viewCtrlWillDisappear) and when it comes in (viewCtrlWillAppear);
    // pages that stop playback or save state on leaving override them.
    virtual void viewCtrlWillDisappear() {}
    virtual void viewCtrlWillAppear() {}

    // The navigation's own hand-down: its active tree hears that the phone's
    // helper application is ready, with the phone (the notification's
    // object) as argument.
    virtual void notifyDeviceAPKReady(const std::any& device);
    // The action list's command (its button's tag) for the centre page.
    virtual void doAction(quint64 actionCode);
    // The navigation's search text for the centre page, and its clearing.
    // The answer is not read; true unless a page says otherwise.
    virtual bool search(const QString& text);
    virtual bool cancelSearch();

protected:
    // The default is an empty widget.
    virtual std::unique_ptr<QWidget> loadView();
    virtual void viewDidLoad() {}

private:
    static void destroyOnMainThread(OBLViewController* controller);

    std::unique_ptr<QWidget> m_view;
};
