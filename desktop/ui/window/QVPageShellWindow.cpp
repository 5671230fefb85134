// The window's side of what a page asks of it: each call goes to the
// window's singleton that answered it before the pages had an interface.
#include "QVPageShell.h"

#include "QVMainTabBarViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVGalleryInfoViewController.h"
#include "QVNaviBackViewController.h"

namespace {

class QVPageShellWindow final : public QVPageShell
{
public:
    std::shared_ptr<DCSplitViewController> mediaSplitViewController() override
    {
        return QVMediaSplitViewController::sharedQVMediaSplitViewController();
    }
    std::shared_ptr<DCSplitViewController> actionSplitViewController() override
    {
        return QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    }

    bool checkNonPlaylistIsExist(const QString& name, int contentType) override
    {
        return QVMediaSplitViewController::sharedQVMediaSplitViewController()->checkNonPlaylistIsExist(name,
                                                                                                      contentType);
    }
    bool checkPlaylistIsExist(const QString& playlistID) override
    {
        return QVMediaSplitViewController::sharedQVMediaSplitViewController()->checkPlaylistIsExist(playlistID);
    }

    void setButtonState(int code, bool enable) override { actions()->setButtonState(code, enable); }
    void actionForDeviceIndicator(int status) override { actions()->actionForDeviceIndicator(status); }
    void setActionList4Photo(int status) override { actions()->setActionList4Photo(status); }
    void setActionList4Burst(int status) override { actions()->setActionList4Burst(status); }
    void setActionList4QUOVA(int status) override { actions()->setActionList4QUOVA(status); }
    void updateMusicListState() override { actions()->updateMusicListState(); }
    void updateGalleryListState() override { actions()->updateGalleryListState(); }
    void configureListForGalleryCheckDevice() override { actions()->configureListForGalleryCheckDevice(); }
    QVGalleryInfoViewController* activeGalleryInfoPane() override
    {
        const auto back = std::dynamic_pointer_cast<QVNaviBackViewController>(actions()->centerVC());
        return back ? dynamic_cast<QVGalleryInfoViewController*>(back->activeController()) : nullptr;
    }

    bool loadWaitWindow(int operation, int itemCount) override
    {
        return QVMainViewController::sharedQVMainViewController()->loadWaitWindow(operation, itemCount);
    }
    void loadWaitWindowThen(int operation, int itemCount, std::function<void()> then) override
    {
        QVMainViewController::sharedQVMainViewController()->loadWaitWindowThen(operation, itemCount, std::move(then));
    }
    std::shared_ptr<QVMusicUniversalDataSource> universalDS() override
    {
        const auto main = QVMainViewController::sharedQVMainViewController();
        const auto tabBar = main ? std::dynamic_pointer_cast<QVMainTabBarViewController>(main->leftOrTopVC()) : nullptr;
        return tabBar ? tabBar->universalDS() : nullptr;
    }
    void disableActiveSearch() override { QVNaviBackViewController::disableActiveSearch(); }

private:
    static std::shared_ptr<QVNaviActionSplitViewController> actions()
    {
        return QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    }
};

// The window registers as the program loads: pages built before the main
// window shows (and in tests without one) reach the same singletons as
// before, which make themselves on first use.
struct WindowShellRegistration
{
    WindowShellRegistration() { QVPageShell::setShared(&shell); }
    QVPageShellWindow shell;
} windowShellRegistration;

} // namespace
