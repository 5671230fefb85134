#include "QVCenterSplitViewController.h"

#include "OBLSingleton.h"
#include "QVLeftSplitViewController.h"
#include "QVMainViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVViewPathMgr.h"

#include <string_view>

namespace {

// The device hand-downs drop a call made without an argument.
constexpr bool centreIgnoresNilArgument(std::string_view handler)
{
    return handler == "notifyDeviceMounted" || handler == "notifyDeviceVanished";
}

} // namespace

QVCenterSplitViewController::QVCenterSplitViewController() : DCSplitViewController(Horizontal) {}

QVCenterSplitViewController::~QVCenterSplitViewController() = default;

std::shared_ptr<QVCenterSplitViewController> QVCenterSplitViewController::sharedQVCenterSplitViewController()
{
    return OBLSingleton<QVCenterSplitViewController>::instance();
}

std::shared_ptr<QVCenterSplitViewController> QVCenterSplitViewController::makeSingleton()
{
    return OBLViewController::make<QVCenterSplitViewController>();
}

bool QVCenterSplitViewController::setViewPath()
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull())
        return false;
    // The media area first: the left column is placed against it.
    if (!centerVC()) {
        const auto media = QVMediaSplitViewController::sharedQVMediaSplitViewController();
        media->setRightOrBottomVCOffset(80);
        setCenterVC(media);
    }
    if (!leftOrTopVC()) {
        const auto left = QVLeftSplitViewController::sharedQVLeftSplitViewController();
        left->setRightOrBottomVCOffset(80);
        setLeftOrTopVC(left);
    }
    showHideLeftOrTopViewController(false, false);
    if (!leftOrTopVC()->setViewPath())
        return false;
    return centerVC()->setViewPath();
}

#define QV_CENTER_DEFINE_HANDDOWN(name) \
    void QVCenterSplitViewController::name(const OBLNotification& notification) \
    { \
        if (centreIgnoresNilArgument(#name) && QVMainViewController::isNilArgument(notification)) \
            return; \
        if (const auto left = leftOrTopVC()) \
            left->name(notification); \
        if (const auto media = centerVC()) \
            media->name(notification); \
    }
OBL_VIEW_HANDDOWNS(QV_CENTER_DEFINE_HANDDOWN)
#undef QV_CENTER_DEFINE_HANDDOWN
