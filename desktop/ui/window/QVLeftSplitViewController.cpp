#include "QVLeftSplitViewController.h"

#include "DCCommonUtility.h"
#include "OBLSingleton.h"
#include "QVMainViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVProcBarViewController.h"
#include "QVViewPathMgr.h"

#include <string_view>

namespace {

// The device hand-downs drop a call made without an argument.
constexpr bool leftIgnoresNilArgument(std::string_view handler)
{
    return handler == "notifyDeviceMounted" || handler == "notifyDeviceVanished";
}

} // namespace

QVLeftSplitViewController::QVLeftSplitViewController() : DCSplitViewController(Vertical) {}

QVLeftSplitViewController::~QVLeftSplitViewController() = default;

std::shared_ptr<QVLeftSplitViewController> QVLeftSplitViewController::sharedQVLeftSplitViewController()
{
    return OBLSingleton<QVLeftSplitViewController>::instance();
}

std::shared_ptr<QVLeftSplitViewController> QVLeftSplitViewController::makeSingleton()
{
    return OBLViewController::make<QVLeftSplitViewController>();
}

std::shared_ptr<QVLeftSplitViewController> QVLeftSplitViewController::makeShared()
{
    auto made = makeSingleton();
    OBLSingleton<QVLeftSplitViewController>::replace(made);
    made->setRightOrBottomVCOffset(80);
    made->installProcBar();
    return made;
}

bool QVLeftSplitViewController::setViewPath()
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull())
        return false;
    if (!centerVC())
        setCenterVC(QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController());
    if (!rightOrBottomVC())
        installProcBar();
    return centerVC()->setViewPath();
}

void QVLeftSplitViewController::installProcBar()
{
    const QString uuid = DCCommonUtility::createUUID();
    const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
    setRightOrBottomVC(strip);
    // Showing the bar reveals the strip's pane, above which the navigation
    // ends.
    strip->showProBarVC(0, uuid);
}

#define QV_LEFT_DEFINE_HANDDOWN(name) \
    void QVLeftSplitViewController::name(const OBLNotification& notification) \
    { \
        if (leftIgnoresNilArgument(#name) && QVMainViewController::isNilArgument(notification)) \
            return; \
        if (const auto navigation = centerVC()) \
            navigation->name(notification); \
        if (const auto strip = rightOrBottomVC()) \
            strip->name(notification); \
    }
OBL_VIEW_HANDDOWNS(QV_LEFT_DEFINE_HANDDOWN)
#undef QV_LEFT_DEFINE_HANDDOWN
