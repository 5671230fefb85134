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

    // The main view controller passes these library and phone-state
    // notifications on to its views; they do nothing by default.
    virtual void notifyWatchedFolderUpdated(const OBLNotification& notification);
    virtual void notifyMediaRemovedFromPlayist(const OBLNotification& notification);
    virtual void notifyMediaAddToPlayist(const OBLNotification& notification);
    virtual void notifyCreatedPlaylist(const OBLNotification& notification);
    virtual void notifyRemovedPlaylist(const OBLNotification& notification);
    virtual void notifyImportPlaylistFinished(const OBLNotification& notification);
    virtual void notifyUpdateAllMediasMapStatus(const OBLNotification& notification);
    virtual void notifyUpdatePartialMapStatus(const OBLNotification& notification);
    virtual void notifyUpdatePlaylistMapStatus(const OBLNotification& notification);
    virtual void notifyUpdateAllEventMapStatus(const OBLNotification& notification);
    virtual void notifyUpdatePartialEventMapStatus(const OBLNotification& notification);

protected:
    // The default is an empty widget.
    virtual std::unique_ptr<QWidget> loadView();
    virtual void viewDidLoad() {}

private:
    static void destroyOnMainThread(OBLViewController* controller);

    std::unique_ptr<QWidget> m_view;
};
