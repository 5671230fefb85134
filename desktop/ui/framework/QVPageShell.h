#pragma once
// What a page asks of the window around it: the two split views it sits in
// (the media split view and the action split view beside the outline), the
// action list's buttons, the wait window in front of a phone operation, the
// tab bar's shared music list and the outline's search. The window implements
// it and registers it as it loads, so that the pages, below the window, never
// include it. Main thread, like the window's own singletons it stands for.
#include <QString>

#include <functional>
#include <memory>

class DCSplitViewController;
class QVGalleryInfoViewController;
class QVMusicUniversalDataSource;

class QVPageShell
{
public:
    virtual ~QVPageShell() = default;

    // The registered window; null before one registered.
    static QVPageShell* shared();
    static void setShared(QVPageShell* shell);

    // The split views; null where the window's singleton is.
    virtual std::shared_ptr<DCSplitViewController> mediaSplitViewController() = 0;
    virtual std::shared_ptr<DCSplitViewController> actionSplitViewController() = 0;

    // The media split view's check for a group name already shown.
    virtual bool checkNonPlaylistIsExist(const QString& name, int contentType) = 0;
    virtual bool checkPlaylistIsExist(const QString& playlistID) = 0;

    // The action list beside the pages.
    virtual void setButtonState(int code, bool enable) = 0;
    virtual void actionForDeviceIndicator(int status) = 0;
    virtual void setActionList4Photo(int status) = 0;
    virtual void setActionList4Burst(int status) = 0;
    virtual void setActionList4QUOVA(int status) = 0;
    virtual void updateMusicListState() = 0;
    virtual void updateGalleryListState() = 0;
    virtual void configureListForGalleryCheckDevice() = 0;
    // The gallery's info pane when the action split view shows it, else null.
    virtual QVGalleryInfoViewController* activeGalleryInfoPane() = 0;

    // The main view: false when the wait window refuses the operation.
    virtual bool loadWaitWindow(int operation, int itemCount) = 0;
    // The same check without the main thread waiting for the phone: then
    // runs (main thread) when the operation may go on.
    virtual void loadWaitWindowThen(int operation, int itemCount, std::function<void()> then)
    {
        if (loadWaitWindow(operation, itemCount))
            then();
    }
    // The tab bar's shared music list; null when the main view shows no tab bar.
    virtual std::shared_ptr<QVMusicUniversalDataSource> universalDS() = 0;
    // Ends the outline's search field's search.
    virtual void disableActiveSearch() = 0;
};
